#pragma once

#include "platform/ui/View.h"

class AppModel;

/// Where the space went, what can be freed, and the ways into the other screens.
ui::View OverviewView(AppModel* model);
