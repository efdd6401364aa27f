#pragma once

#include "core/cleanup/CleanupSelection.h"

#include <cstdint>
#include <vector>

/// Which findings of a fixed list a selection holds. After the first count, it follows the selection by what each
/// change touched, so that a tick costs in proportion to the findings it concerns, not to the list.
class SelectionTally {
public:
    /// The findings must outlive the tally. It follows changes through an index of hashes, which costs less than a
    /// count to make: at once, or else at the first change that it follows.
    explicit SelectionTally(std::vector<const Finding*> findings, bool indexNow);

    /// Brings the tally up to date with the selection, which may be another than the last one.
    void follow(const CleanupSelection& selection);

    const std::vector<const Finding*>& findings() const { return findings_; }
    bool isChosen(std::size_t position) const { return chosen_[position]; }
    std::size_t chosenCount() const { return chosenCount_; }
    std::int64_t chosenBytes() const { return chosenBytes_; }

private:
    void set(std::size_t position, bool isChosen);
    void recount(const CleanupSelection& selection);
    void index();

    std::vector<const Finding*> findings_;
    std::vector<char> chosen_;
    std::size_t chosenCount_ = 0;
    std::int64_t chosenBytes_ = 0;
    std::optional<std::uint64_t> version_; ///< Of the selection last followed.
    /// The hashes of the findings' ids and only paths, each with the finding's position, in order.
    std::vector<std::pair<std::size_t, std::size_t>> byHash_;
    bool isIndexed_ = false;
};
