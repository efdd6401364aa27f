#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VersionAnalyzer {

/// The languages whose versions projects pin.
enum class Language { node, python, ruby, java };

/// How a tool names its version folders.
enum class NameStyle {
    node,        ///< v20.18.0
    plain,       ///< 3.12.1
    rvm,         ///< ruby-3.3.6, jruby-9.4.9.0
    vendorFirst, ///< temurin-21.0.5
    vendorLast,  ///< 21.0.5-tem
    loose,       ///< Anything; never taken for a plain release.
};

/// A tool that keeps versions of a runtime or SDK side by side, one folder each.
struct Manager {
    /// Reads the names of the versions the user chose as default; none when that can't be read.
    using Defaults = std::vector<std::string> (*)(const std::string& home);

    std::string_view id;
    std::string_view label;
    std::string_view tool;
    /// The folders, relative to "~", whose children are the installed versions.
    std::vector<std::string_view> containers;
    NameStyle style = NameStyle::loose;
    /// How many leading numbers make one release line: 1 for Node.js 20, 2 for Python 3.12.
    std::size_t compatibleParts = 1;
    std::optional<Language> language;
    Defaults defaults = nullptr;
    /// The command that removes the version named after it; empty when none is offered.
    std::vector<std::string> uninstall;
    /// The regular expression a folder's name must match to be put into that command.
    std::string_view commandFormat = "^[A-Za-z0-9][A-Za-z0-9._+-]*$";
    /// When set, only folders with this extension are versions, and it is left out of their titles.
    std::optional<std::string_view> childExtension;
    /// Whether a finding may say that a newer release of its line is installed.
    bool notesNewerRelease = false;
    /// With fewer versions than this there is nothing to choose from.
    std::size_t fewestVersions = 2;

    /// The command that removes the version in this folder. None for a name that could be read as anything else.
    std::optional<std::string> uninstallCommand(std::string_view folderName) const;
};

/// The known tools, in the order of their sections.
const std::vector<Manager>& managers();

} // namespace VersionAnalyzer
