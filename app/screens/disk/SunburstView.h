#pragma once

#include "core/scan/FileTree.h"
#include "platform/ui/View.h"

/// A folder in a scanned tree. A cleanup or a rescan makes another tree, and so another value.
struct ScannedFolder {
    std::shared_ptr<const FileTree> tree;
    NodeId node = FileTree::root;

    bool operator==(const ScannedFolder&) const = default;
};

/// What a click on the chart does. The nodes are always those of the current tree.
struct SunburstActions {
    std::function<void(NodeId)> onOpen;   ///< A folder's sector.
    std::function<void(NodeId)> onSelect; ///< The sector of any other item.
    ui::Action onUp;                      ///< The hole.
};

/// A folder as four rings around a hole, in the middle of all the room offered. It is laid out in the background.
ui::View SunburstView(ui::Live<ScannedFolder> center, SunburstActions actions);
