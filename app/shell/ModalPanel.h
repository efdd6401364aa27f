#pragma once

#include "platform/ui/View.h"

/// Dims the window and keeps all input from it, under a panel that the user can't close.
ui::View ModalPanel(ui::View content);
