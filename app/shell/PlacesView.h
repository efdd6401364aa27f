#pragma once

#include "platform/ui/View.h"

class AppModel;

/// Every privacy place, with what is known of access to it and the switch that includes it in scans.
ui::View PlacesList(AppModel* model);

/// Says which place the system is asking about. It may exist only while the model has an `accessRequest`.
ui::View AccessPanel(AppModel* model);
