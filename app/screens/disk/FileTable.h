#pragma once

#include "core/analysis/LargeFiles.h"
#include "platform/ui/View.h"

class AppModel;

/// A sortable table of files to tick. `source` is the title of the screen.
ui::View FileTable(AppModel* model, ui::Live<std::vector<LargeItem>> items, bool showsKind, const std::string& source);
