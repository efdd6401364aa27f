#pragma once

#include "platform/ui/View.h"

class AppModel;

/// Asks what to scan, and offers the sample data and the Memory screen instead.
ui::View WelcomeView(AppModel* model);
