#include "core/findings/TreeFindings.h"

#include "core/text/Format.h"

Finding findingAt(const FileTree& tree, NodeId node, Finding fields) {
    const std::string path = tree.path(node);
    fields.paths = {path};
    fields.bytes = tree.size(node);
    if (fields.id.ends_with(':')) fields.id += path;
    if (fields.title.empty()) fields.title = tree.name(node);
    if (!fields.subtitle) fields.subtitle = Format::path(path);
    if (!fields.date) fields.date = tree.modificationDate(node);
    if (!fields.iconPath) fields.iconPath = path;
    return Finding::make(std::move(fields));
}

std::vector<NodeId> childrenAt(const FileTree& tree, std::string_view path) {
    const std::optional<NodeId> folder = tree.node(path);
    return folder ? tree.children(*folder) : std::vector<NodeId>();
}
