#pragma once

#include "platform/ui/View.h"

class AppModel;

/// What the model's `finishedSession` did, with the ways to undo it or to make it final. Closing sets that to none.
ui::View CleanupResultSheet(AppModel* model);
