#pragma once

#include "platform/ui/View.h"

class AppModel;

/// Every recorded cleanup, from which items are put back or deleted for good, and the test log. It needs no scan.
ui::View HistoryView(AppModel* model);
