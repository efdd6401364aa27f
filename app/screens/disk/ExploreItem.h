#pragma once

#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"

/// What the folder browser says about a node.
namespace ExploreItem {

/// The node as something to review. The safety rules give its note, and decide whether it can be ticked.
Finding finding(const FileTree& tree, NodeId node);

/// "53 items · 2 days ago"; of a file, the date alone.
std::string detail(const FileTree& tree, NodeId node, Date now);

/// Why the node was not scanned, or that a part of it wasn't.
std::optional<std::string> scanGap(const FileTree& tree, NodeId node);

} // namespace ExploreItem
