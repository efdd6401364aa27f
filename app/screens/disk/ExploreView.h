#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The folder browser: the model's `exploreNode` as a chart and as a list of its children by size.
ui::View ExploreView(AppModel* model);
