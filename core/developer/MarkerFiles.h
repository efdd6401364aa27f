#pragma once

#include "core/scan/FileTree.h"

#include <span>
#include <string_view>

/// The pin files, environment records and other telltale names of a tree, found in one pass for all stages.
class MarkerFiles {
public:
    static constexpr std::string_view environmentRecord = "pyvenv.cfg";
    static constexpr std::string_view productInfo = "product-info.json";
    static constexpr std::string_view condaMetadata = "conda-meta";

    explicit MarkerFiles(const FileTree& tree);

    /// The nodes that bear one of the names above, of a pin file or of an unpacked app's marker, in ascending order.
    std::span<const NodeId> named(std::string_view name) const;

private:
    FileTree::NodesByName nodes_;
};
