#pragma once

#include "platform/ui/View.h"

/// "Show all 23", or "Show fewer", at the foot of a card whose list is cut short.
ui::View ShowAllButton(ui::State<bool> showsAll, ui::Live<std::size_t> count);
