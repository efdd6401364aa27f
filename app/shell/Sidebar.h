#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The list of screens.
ui::View Sidebar(AppModel* model);
