#include "core/developer/NodeFinding.h"

#include "core/text/Format.h"

Finding nodeFinding(const FileTree& tree, NodeId node, std::string_view idPrefix, std::string title) {
    const std::string path = tree.path(node);
    return {.id = std::string(idPrefix) + path,
            .title = std::move(title),
            .subtitle = Format::path(path),
            .paths = {path},
            .bytes = tree.size(node),
            .date = tree.modificationDate(node),
            .iconPath = path};
}
