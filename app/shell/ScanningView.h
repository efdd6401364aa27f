#pragma once

#include "platform/ui/View.h"

class AppModel;

/// How far the scan has come and what it has found so far.
ui::View ScanningView(AppModel* model);
