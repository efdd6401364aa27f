#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The icon of something to be cleaned up, of which only the path is at hand. The scan tells whether it is a folder;
/// `otherwiseFolder` decides for a path that isn't in the scan.
ui::View ItemIcon(AppModel* model, ui::LiveText path, double size = 20, ui::Live<bool> otherwiseFolder = true);
