#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// Which nodes of a tree are links to the same file.
class HardLinkGroups {
public:
    /// Records the nodes as one group; fewer than two are ignored.
    void add(std::span<const std::uint32_t> nodes);

    /// Call after the last `add`: makes lookups fast and gives back spare room.
    void finish();

    /// Every link of the file that `node` names, itself included; empty when it is in no group.
    std::span<const std::uint32_t> groupOf(std::uint32_t node) const;

    bool empty() const { return groups_.empty(); }

    /// Calls `visit` with the links of each file in turn, in the order the groups were added.
    template <class Visit>
    void forEachGroup(Visit&& visit) const {
        for (std::size_t at = 0; at < groups_.size(); at += groups_[at] + 1)
            visit(std::span(groups_).subspan(at + 1, groups_[at]));
    }

private:
    std::optional<std::size_t> slot(std::uint32_t node) const;

    std::vector<std::uint32_t> groups_;  ///< Back to back: a count, then that many nodes.
    std::vector<std::uint64_t> members_; ///< A node in the upper half, the position of its group in the lower.
    bool inOrder_ = true;
};
