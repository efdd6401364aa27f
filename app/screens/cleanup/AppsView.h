#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The Apps & Leftovers screen: the installed apps with their data, and the data of apps that are gone.
/// Without a scan it shows nothing.
ui::View AppsView(AppModel* model);
