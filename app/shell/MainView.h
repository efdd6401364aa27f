#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The sidebar, the toolbar and the chosen screen, with what may lie over them: progress, result and preview.
ui::View MainView(AppModel* model);
