#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The Caches & Junk screen: app caches, logs, old downloads and other clutter.
/// Without a scan it shows nothing.
ui::View JunkView(AppModel* model);
