#pragma once

#include "core/analysis/AppsReport.h"
#include "platform/ui/View.h"

class AppModel;

/// Lists an app and its data, to be moved to the Trash at once or added to the cleanup. Each way out calls `dismiss`.
ui::View UninstallSheet(AppModel* model, const InstalledApp& app, ui::Action dismiss);
