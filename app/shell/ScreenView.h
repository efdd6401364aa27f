#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The chosen screen, made when it is entered and destroyed when it is left.
ui::View ScreenView(AppModel* model);
