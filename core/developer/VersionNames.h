#pragma once

#include "core/developer/Version.h"
#include "core/developer/VersionManager.h"
#include "core/scan/FileTree.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VersionAnalyzer {

/// What the name of a version folder says.
struct Parsed {
    /// The vendor or interpreter in lower case ("temurin", "jruby"); empty when the name has none.
    std::string flavour;
    Version version;
    /// The name is a complete, plain release number of its tool.
    bool isRelease = false;

    bool operator==(const Parsed&) const = default;
};

/// One installed version.
struct Entry {
    NodeId node = 0;
    std::string name;
    Parsed parsed;
};

/// "temurin-21.0.5" for "temurin-21.0.5.jdk", when that is the extension of the tool's folders.
std::string_view withoutChildExtension(std::string_view name, const Manager& manager);

/// Never fails: at worst the version has no numbers.
Parsed parse(std::string_view folderName, const Manager& manager);

/// The positions of the entries that a pin or a default such as "3.12" or "v20" means: those named so, else the
/// newest that begin so, or all of those when one of them is no plain release.
std::vector<std::size_t> resolve(std::string_view text, std::span<const Entry> entries, const Manager& manager);

} // namespace VersionAnalyzer
