#pragma once

#include "platform/ui/View.h"

namespace ui {

/// Up and Down move the focus between the controls inside, as Tab and Shift+Tab do, and stop at the first and the last;
/// for rows of controls that are read one after another, as the rows of a list are.
View ArrowFocus(View content);

} // namespace ui
