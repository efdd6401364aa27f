#pragma once

#include "platform/ui/View.h"

class AppModel;

/// A look inside a picture or a plain text; of anything else, its name, icon and size.
ui::View QuickLookSheet(AppModel* model, const std::string& path);
