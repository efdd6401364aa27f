#pragma once

#include "core/scan/FileTree.h"
#include "platform/system/TrashFolder.h"

#include <string>

/// Where the home's Trash folder lies as far as this tree is concerned: the sample data keeps its own at ~/.Trash.
inline std::string trashFolderIn(const FileTree& tree, const std::string& home) {
    return tree.isDemo ? home + "/.Trash" : TrashFolder::ofHome(home);
}
