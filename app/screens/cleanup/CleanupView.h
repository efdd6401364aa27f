#pragma once

#include "platform/ui/View.h"

class AppModel;

/// Review Cleanup: everything that was chosen on any screen, to be trimmed, extended and confirmed.
ui::View CleanupView(AppModel* model);
