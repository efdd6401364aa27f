#pragma once

#include "platform/ui/View.h"

class AppModel;

ui::View SettingsView(AppModel* model);
