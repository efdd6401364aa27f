#pragma once

#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

/// One row of the catalog of folders that developer tools fill. Its texts are views of literals.
struct CatalogEntry {
    /// Why a folder needs a look before it is removed; turns its finding into one to review.
    struct Caveat {
        std::string note;
        std::string explanation;

        void applyTo(Finding& finding) const;
        bool operator==(const Caveat&) const = default;
    };

    /// How the name of a child folder becomes the title of its finding.
    enum class Naming { plain, prefix, deviceSupport, huggingFace, vagrant, stripExtension, derivedData };

    /// Looks into a folder that was found in the home folder given. May be called from any thread.
    using Inspection = std::optional<Caveat> (*)(const FileTree&, NodeId, const std::string& home, std::stop_token);

    std::string_view id;
    /// The group of the Developer screen that the findings go to.
    std::string_view group;
    std::string_view title;
    /// Absolute, or relative to "~". Every child of a path that ends in "/*" is a finding of its own; the other
    /// paths make one finding together. Each is looked for first where this system keeps it, then as written.
    std::vector<std::string> paths;
    Tier tier = Tier::review;
    std::string_view explanation;
    /// What the user may run instead of removing the folders.
    std::optional<std::string> command;
    std::vector<std::string> bundleIDs;
    /// Takes effect only for a safe row.
    bool recommended = true;
    Naming naming = Naming::plain;
    /// What `Naming::prefix` puts before a child's name.
    std::string_view titlePrefix;
    /// When set, only children with this lower-case extension are listed.
    std::optional<std::string_view> childExtension;
    /// Whether the newest child of each family of versions is marked "Newest" and left unproposed.
    bool keepNewest = false;
    /// Nothing smaller is listed.
    std::int64_t minBytes = 1'000'000;
    Inspection inspect = nullptr;

    /// The row's findings: the combined one first, then the children of each "/*" path, largest first.
    std::vector<Finding> evaluate(const FileTree& tree, const std::string& home, std::stop_token stop = {}) const;

    /// The title of the finding for the child `name` of a folder named `parentName`.
    std::string display(std::string_view name, std::string_view parentName) const;

    /// The absolute folders the row speaks for, in its order, without a trailing "/*": each path's counterparts on
    /// this system, then the path itself.
    std::vector<std::string> coveredPaths(const std::string& home) const;

    /// The version in a name such as "iPhone15,2 17.1 (21B80)": what follows the first space when the name begins
    /// with a letter, else the whole name.
    static std::string_view versionPart(std::string_view name);
};
