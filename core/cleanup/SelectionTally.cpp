#include "core/cleanup/SelectionTally.h"

#include "platform/base/Collections.h"

#include <algorithm>

SelectionTally::SelectionTally(std::vector<const Finding*> findings, bool indexNow)
    : findings_(std::move(findings)), chosen_(findings_.size(), false) {
    if (indexNow) index();
}

void SelectionTally::index() {
    isIndexed_ = true;
    const StringHash hash;
    byHash_.reserve(2 * findings_.size());
    for (std::size_t position = 0; position < findings_.size(); ++position) {
        const Finding& finding = *findings_[position];
        byHash_.emplace_back(hash(finding.id), position);
        if (finding.paths.size() == 1) byHash_.emplace_back(hash(finding.paths.front()), position);
    }
    std::ranges::sort(byHash_);
}

void SelectionTally::follow(const CleanupSelection& selection) {
    if (version_ == selection.version()) return;
    const auto touched = version_ ? selection.touchedSince(*version_) : std::nullopt;
    // Following many keys costs more than counting again.
    if (!touched || touched->size() * 4 > findings_.size()) return recount(selection);

    if (!isIndexed_) index();
    // A finding whose key only shares the hash is asked needlessly, and its answer stays right.
    const StringHash hash;
    for (const std::string& key : *touched) {
        const std::size_t wanted = hash(key);
        const auto first = std::ranges::lower_bound(byHash_, std::pair(wanted, std::size_t{0}));
        for (auto entry = first; entry != byHash_.end() && entry->first == wanted; ++entry)
            set(entry->second, selection.isSelected(*findings_[entry->second]));
    }
    version_ = selection.version();
}

void SelectionTally::recount(const CleanupSelection& selection) {
    version_ = selection.version();
    // After Deselect All, nothing needs to be looked up.
    if (selection.isEmpty()) {
        std::ranges::fill(chosen_, false);
        chosenCount_ = 0;
        chosenBytes_ = 0;
        return;
    }
    for (std::size_t position = 0; position < findings_.size(); ++position)
        set(position, selection.isSelected(*findings_[position]));
}

void SelectionTally::set(std::size_t position, bool isChosen) {
    if (static_cast<bool>(chosen_[position]) == isChosen) return;
    chosen_[position] = isChosen;
    if (isChosen) {
        ++chosenCount_;
        chosenBytes_ = saturatedSum(chosenBytes_, findings_[position]->bytes);
    } else {
        --chosenCount_;
        chosenBytes_ -= findings_[position]->bytes;
    }
}
