#pragma once

#include "core/analysis/FileKind.h"
#include "platform/ui/View.h"

class AppModel;

/// Large & Old Files; with `fixedKind`, the screen of that kind of file.
ui::View LargeFilesView(AppModel* model, std::optional<FileKind> fixedKind = {});
