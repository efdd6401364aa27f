#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The choice of how long a project may lie untouched before it counts as inactive; `name` is for screen readers.
ui::View InactivityPicker(AppModel* model, const std::string& name);
