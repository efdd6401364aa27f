#pragma once

#include "core/developer/CatalogEntry.h"
#include "core/scan/FileTree.h"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

/// What a build folder holds that no new build brings back byte for byte: archived apps, store uploads, installers
/// and the debug symbols of shipped versions.
struct ReleaseOutputs {
    struct Limits {
        std::size_t entries = 2'000'000;
        int depth = 64;
    };

    /// The first name met of each kind of output, in the order of the kinds.
    std::vector<std::string> examples;
    std::size_t count = 0;
    /// Whether everything inside the folder was examined.
    bool complete = true;

    /// Searches the folder `top` by names alone; no file is read.
    static ReleaseOutputs find(const FileTree& tree, NodeId top, Limits limits, std::stop_token stop = {});

    /// Whether a folder of this name holds the debug variant of a build, as Cargo, Xcode, Gradle or CMake name it.
    static bool isDebugBuildFolder(std::string_view name);

    /// The warning for a folder described as `label`, or none when all of it can be rebuilt. The last two texts say
    /// how all of the folder, or the rest of it, comes back.
    std::optional<CatalogEntry::Caveat> caveat(std::string_view label, std::string_view restoringAll,
                                               std::string_view restoringTheRest) const;

    bool operator==(const ReleaseOutputs&) const = default;
};
