#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The content of the main window: the welcome, scanning or main view, with the alert and the access overlay.
ui::View RootView(AppModel* model, ui::Action openSettings);
