#pragma once

#include "platform/ui/View.h"

namespace ui {

/// One option of a picker in the radio style.
View RadioButton(LiveText title, std::function<bool()> chosen, Action choose);

} // namespace ui
