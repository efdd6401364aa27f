#pragma once

#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"
#include "platform/ui/Color.h"

/// What the folder browser says about a node.
namespace ExploreItem {

/// The node as something to review. The safety rules give its note, and decide whether it can be ticked.
Finding finding(const FileTree& tree, NodeId node);

/// "53 items · 2 days ago"; of a file, the date alone.
std::string detail(const FileTree& tree, NodeId node, Date now);

struct Badge {
    std::string text; ///< Empty when there is nothing to say.
    ui::Color color;

    bool operator==(const Badge&) const = default;
};

/// Why the node was not scanned, or else the note of its finding.
Badge badge(const FileTree& tree, NodeId node, const Finding& finding);

} // namespace ExploreItem
