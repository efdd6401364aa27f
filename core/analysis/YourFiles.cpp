#include "core/analysis/YourFiles.h"

#include "platform/base/Path.h"
#include "platform/base/Unicode.h"

YourFiles::YourFiles(const FileTree& tree, const std::string& home)
    : homeNode(tree.node(home)), start(homeNode.value_or(FileTree::root)),
      coversHome(homeNode || Path::isAtOrInside(Unicode::lowercased(tree.rootPath), Unicode::lowercased(home))) {}

bool YourFiles::isAppData(const FileTree& tree, NodeId directory) const {
    if (!coversHome || directory == start) return false;
    const std::string_view name = tree.nameBytes(directory);
    return name.starts_with('.') || name == nodeModules ||
           (name == library && homeNode && tree.parent(directory) == homeNode);
}
