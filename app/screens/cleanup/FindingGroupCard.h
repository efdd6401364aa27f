#pragma once

#include "app/model/CheckState.h"
#include "core/findings/Report.h"
#include "platform/ui/View.h"

#include <span>

class AppModel;
class SelectionTally;

/// How much of a group or a section is in the cleanup.
struct ChoiceTally {
    CheckState state = CheckState::off; ///< Counts only the findings that are selectable once enriched.
    bool isSelectable = false;
    std::int64_t chosenBytes = 0; ///< Counts every finding.

    static ChoiceTally of(std::span<const FindingSection> sections, const AppModel& model);
    /// The same for the findings of a tally that follows the selection.
    static ChoiceTally of(const SelectionTally& followed, const AppModel& model);

    bool operator==(const ChoiceTally&) const = default;
};

/// A group that keeps the scan result it lies in alive.
using SharedGroup = std::shared_ptr<const FindingGroup>;

/// A header that names, totals and ticks the whole group; while `isExpanded`, its sections and findings below.
/// `source` is recorded with every choice made in the card.
ui::View FindingGroupCard(AppModel* model, ui::Live<SharedGroup> group, const std::string& source,
                          ui::Bound<bool> isExpanded);
