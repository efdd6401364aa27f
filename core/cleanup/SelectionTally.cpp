#include "core/cleanup/SelectionTally.h"

SelectionTally::SelectionTally(std::vector<const Finding*> findings)
    : findings_(std::move(findings)), chosen_(findings_.size(), false) {}

void SelectionTally::follow(const CleanupSelection& selection) {
    if (version_ == selection.version()) return;
    const auto touched = version_ ? selection.touchedSince(*version_) : std::nullopt;
    // Following many keys costs more than counting again.
    if (!touched || touched->size() * 4 > findings_.size()) return recount(selection);

    if (!byKey_) {
        byKey_.emplace();
        for (std::size_t position = 0; position < findings_.size(); ++position) {
            const Finding& finding = *findings_[position];
            (*byKey_)[finding.id].push_back(position);
            if (finding.paths.size() == 1) (*byKey_)[finding.paths.front()].push_back(position);
        }
    }
    for (const std::string& key : *touched)
        if (const auto* positions = lookUp(*byKey_, key))
            for (const std::size_t position : *positions)
                set(position, selection.isSelected(*findings_[position]));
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
