#pragma once

#include "core/scan/FileTree.h"

#include <optional>
#include <string>
#include <string_view>

/// Where the user's own files begin in a scan, and which folders below that are application data.
struct YourFiles {
    /// The names that mark application data, compared byte for byte.
    static constexpr std::string_view nodeModules = "node_modules";
    static constexpr std::string_view library = "Library";

    std::optional<NodeId> homeNode;
    NodeId start;    ///< The home folder, or the root when the home folder is not in the tree.
    bool coversHome; ///< The scan holds the home folder or lies inside it.

    YourFiles(const FileTree& tree, const std::string& home);

    /// True for dot-folders and "node_modules" below the start, and for the home folder's own "Library".
    bool isAppData(const FileTree& tree, NodeId directory) const;
};
