#pragma once

#include "core/findings/Finding.h"
#include "platform/ui/View.h"

class AppModel;

/// One finding of an open group card. A click anywhere on it puts the finding into the cleanup under `source`, or
/// takes it out. With `indent` it sits under a section's row.
ui::View FindingRow(AppModel* model, ui::Memo<Finding> finding, const std::string& source, bool indent);

/// The menu of a finding's command: copy it, or run it in Terminal after it was shown and confirmed.
/// `prominent` is for findings that can't be removed in any other way.
ui::View CommandButton(AppModel* model, const Finding& finding, const std::string& command, ui::Live<bool> prominent);

/// The path whose icon stands for a finding or a cleanup item.
template <class Thing>
std::optional<std::string> iconPathOf(const Thing& thing) {
    return thing.iconPath || thing.paths.empty() ? thing.iconPath : thing.paths.front();
}
