#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The popover of the menu-bar item: a summary of memory, freshly sampled, over its two buttons.
ui::View MenuBarView(AppModel* model, ui::Action openMemory, ui::Action quit);

/// The sentence about the programs that are over their limits; empty when there are none.
std::string overLimitText(const std::vector<std::string>& names);
