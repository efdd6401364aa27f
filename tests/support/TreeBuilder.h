#pragma once

#include "core/scan/FileTree.h"

#include <cmath>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// One line of a tree written by hand. Folders on the way to it come into being by themselves.
struct TreeItem {
    std::string path; ///< Relative to the root, or absolute. A trailing "/" makes it a folder.
    std::int64_t bytes = 0;
    std::optional<Date> modified; ///< Unknown when absent.
    NodeFlags flags = NodeFlags::none;
};

/// A finished tree, with totals and packages. Siblings keep the order in which they were first named.
///
///     auto tree = makeTree("/", {{"/Users/me/a.mov", 5'000}, {"tmp/"}, {.path = "etc/", .flags =
///     NodeFlags::unreadable}});
inline std::shared_ptr<FileTree> makeTree(const std::string& rootPath, const std::vector<TreeItem>& items) {
    struct Draft {
        std::string name;
        PendingEntry entry;
        std::vector<Draft*> children;
    };
    std::unordered_map<std::string, Draft> drafts;
    Draft& top = drafts[""];

    for (const TreeItem& item : items) {
        std::string_view path = item.path;
        if (path.starts_with(rootPath)) path.remove_prefix(rootPath.size());
        Draft* draft = &top;
        std::string key;
        for (auto piece : std::views::split(path, '/')) {
            const std::string name(piece.begin(), piece.end());
            if (name.empty()) continue;
            draft->entry.flags |= NodeFlags::directory;
            const auto [next, isNew] = drafts.try_emplace(key += "/" + name, Draft{name, {}, {}});
            if (isNew) draft->children.push_back(&next->second);
            draft = &next->second;
            if (name.starts_with('.')) draft->entry.flags |= NodeFlags::hidden;
        }
        draft->entry.flags |= item.flags | (path.ends_with('/') ? NodeFlags::directory : NodeFlags::none);
        draft->entry.allocated = draft->entry.logical = item.bytes;
        if (item.modified) draft->entry.modified = static_cast<std::int64_t>(std::floor(*item.modified));
    }

    auto tree =
        std::make_shared<FileTree>(rootPath, rootPath == "/" ? "Disk" : rootPath.substr(rootPath.rfind('/') + 1));
    tree->addFlags(FileTree::root, top.entry.flags);
    // Breadth first, so that a draft's position is its node's number.
    std::vector<const Draft*> order{&top};
    for (NodeId node = 0; node < order.size(); ++node) {
        std::vector<PendingEntry> entries;
        std::string names;
        for (Draft* child : order[node]->children) {
            child->entry.nameStart = names.size();
            child->entry.nameLength = child->name.size();
            names += child->name;
            entries.push_back(child->entry);
            order.push_back(child);
        }
        if (!entries.empty()) tree->appendChildren(node, entries, names);
    }
    tree->finalizeTotals();
    tree->detectPackages();
    return tree;
}
