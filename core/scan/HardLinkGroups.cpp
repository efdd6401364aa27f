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
    const std::uint64_t position = groups_.size();
    groups_.push_back(static_cast<std::uint32_t>(nodes.size()));
    for (std::uint32_t node : nodes) {
        groups_.push_back(node);
        members_.push_back(std::uint64_t{node} << 32 | position);
    }
    inOrder_ = false;
}

void HardLinkGroups::finish() {
    if (inOrder_) return;
    std::ranges::sort(members_);
    trim(groups_);
    trim(members_);
    inOrder_ = true;
}

std::optional<std::size_t> HardLinkGroups::slot(std::uint32_t node) const {
    const auto member =
        inOrder_ ? std::ranges::lower_bound(members_, node, {}, nodeOf) : std::ranges::find(members_, node, nodeOf);
    if (member == members_.end() || nodeOf(*member) != node) return std::nullopt;
    return static_cast<std::size_t>(member - members_.begin());
}

std::span<const std::uint32_t> HardLinkGroups::groupOf(std::uint32_t node) const {
    const std::optional<std::size_t> found = slot(node);
    if (!found) return {};
    const std::uint32_t position = groupPosition(members_[*found]);
    return std::span(groups_).subspan(position + 1, groups_[position]);
}
