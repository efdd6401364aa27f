#pragma once

#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"

/// The finding that removes one node. Path and size are the node's, and so is whatever `fields` leaves out of title,
/// subtitle, date and icon. An `id` that ends in ":" is completed with the path.
Finding findingAt(const FileTree& tree, NodeId node, Finding fields);

/// The children of the folder at `path`; none when the tree does not hold it.
std::vector<NodeId> childrenAt(const FileTree& tree, std::string_view path);
