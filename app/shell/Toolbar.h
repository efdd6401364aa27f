#pragma once

#include "platform/ui/View.h"

class AppModel;

/// What was scanned and when, with the ways to scan again, above the banners that apply.
ui::View Toolbar(AppModel* model);
