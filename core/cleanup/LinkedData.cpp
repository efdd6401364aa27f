#include "core/cleanup/LinkedData.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace LinkedData {

std::size_t otherNames(const FileTree& tree, NodeId node) {
    if (tree.isDirectory(node)) return 0;
    const std::span<const NodeId> links = tree.linksOf(node);
    return static_cast<std::size_t>(
        std::ranges::count_if(links, [&](NodeId link) { return link != node && !tree.isRemoved(link); }));
}

std::optional<std::string> otherNamesNote(std::size_t otherNames) {
    if (otherNames == 0) return std::nullopt;
    return fmt::format("Shares its data with {} other name{}", otherNames, otherNames == 1 ? "" : "s");
}

std::int64_t keptByOtherNames(const FileTree& tree, std::span<const NodeId> chosen) {
    if (chosen.empty()) return 0;
    // Links of one file mostly lie in a few folders, so what was found out about a folder is kept for the others.
    std::unordered_map<NodeId, bool> isInside;
    for (NodeId node : chosen)
        isInside[node] = true;
    std::vector<NodeId> climbed;
    const auto chosenAtOrAbove = [&](NodeId node) {
        climbed.clear();
        bool found = false;
        for (std::optional<NodeId> at = node; at; at = tree.parent(*at)) {
            if (const auto known = isInside.find(*at); known != isInside.end()) {
                found = known->second;
                break;
            }
            climbed.push_back(*at);
        }
        for (NodeId passed : climbed)
            isInside.emplace(passed, found);
        return found;
    };

    std::int64_t kept = 0;
    tree.forEachLinkGroup([&](std::span<const NodeId> links) {
        const auto carrier = std::ranges::find_if(links, [&](NodeId link) {
            return !tree.has(link, NodeFlags::hardLinkDuplicate | NodeFlags::removed | NodeFlags::directory);
        });
        if (carrier == links.end() || !chosenAtOrAbove(*carrier)) return;
        const bool allGo =
            std::ranges::all_of(links, [&](NodeId link) { return tree.isRemoved(link) || chosenAtOrAbove(link); });
        if (!allGo) kept += tree.size(*carrier);
    });
    return kept;
}

} // namespace LinkedData
