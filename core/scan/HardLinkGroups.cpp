#include "core/scan/HardLinkGroups.h"

#include <algorithm>

namespace {

std::uint32_t nodeOf(std::uint64_t member) {
    return static_cast<std::uint32_t>(member >> 32);
}
std::uint32_t groupPosition(std::uint64_t member) {
    return static_cast<std::uint32_t>(member);
}

void trim(auto& array) {
    if (array.size() + array.size() / 8 < array.capacity()) array.shrink_to_fit();
}

} // namespace

void HardLinkGroups::add(std::span<const std::uint32_t> nodes) {
    if (nodes.size() < 2) return;
    const std::uint64_t position = groups.size();
    groups.push_back(static_cast<std::uint32_t>(nodes.size()));
    for (std::uint32_t node : nodes) {
        groups.push_back(node);
        members.push_back(std::uint64_t{node} << 32 | position);
    }
    inOrder = false;
}

void HardLinkGroups::finish() {
    if (inOrder) return;
    std::ranges::sort(members);
    trim(groups);
    trim(members);
    inOrder = true;
}

std::optional<std::size_t> HardLinkGroups::slot(std::uint32_t node) const {
    const auto member =
        inOrder ? std::ranges::lower_bound(members, node, {}, nodeOf) : std::ranges::find(members, node, nodeOf);
    if (member == members.end() || nodeOf(*member) != node) return std::nullopt;
    return static_cast<std::size_t>(member - members.begin());
}

std::span<const std::uint32_t> HardLinkGroups::groupOf(std::uint32_t node) const {
    const std::optional<std::size_t> found = slot(node);
    if (!found) return {};
    const std::uint32_t position = groupPosition(members[*found]);
    return std::span(groups).subspan(position + 1, groups[position]);
}
