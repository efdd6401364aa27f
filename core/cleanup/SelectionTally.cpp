#include "core/cleanup/SelectionTally.h"

SelectionTally::SelectionTally(std::vector<const Finding*> findings, bool indexNow)
    : findings_(std::move(findings)), chosen_(findings_.size(), false) {
    if (indexNow) index();
}

void SelectionTally::index() {
    isIndexed_ = true;
    byKey_.reserve(2 * findings_.size());
    for (std::size_t position = 0; position < findings_.size(); ++position) {
        const Finding& finding = *findings_[position];
        byKey_.emplace(finding.id, position);
        if (finding.paths.size() == 1) byKey_.emplace(finding.paths.front(), position);
    }
}

void SelectionTally::follow(const CleanupSelection& selection) {
    if (version_ == selection.version()) return;
    const auto touched = version_ ? selection.touchedSince(*version_) : std::nullopt;
    // Following many keys costs more than counting again.
    if (!touched || touched->size() * 4 > findings_.size()) return recount(selection);

    if (!isIndexed_) index();
    for (const std::string& key : *touched) {
        const auto [first, last] = byKey_.equal_range(key);
        for (auto entry = first; entry != last; ++entry)
            set(entry->second, selection.isSelected(*findings_[entry->second]));
    }
    version_ = selection.version();
}

void SelectionTally::recount(const CleanupSelection& selection) {
    for (std::size_t position = 0; position < findings_.size(); ++position)
        set(position, selection.isSelected(*findings_[position]));
    version_ = selection.version();
}

void SelectionTally::set(std::size_t position, bool isChosen) {
    if (static_cast<bool>(chosen_[position]) == isChosen) return;
    chosen_[position] = isChosen;
    if (isChosen) {
        ++chosenCount_;
        chosenBytes_ += findings_[position]->bytes;
    } else {
        --chosenCount_;
        chosenBytes_ -= findings_[position]->bytes;
    }
}
