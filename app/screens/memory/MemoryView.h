#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The Memory screen. It needs no scan, and makes the monitor sample often for as long as it is shown.
ui::View MemoryView(AppModel* model);
