#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The foot of the screens on which things are chosen: how much is selected, and the way to Review Cleanup.
ui::View CleanupBar(AppModel* model);
