#pragma once

#include "platform/ui/View.h"

class AppModel;

/// The Developer screen: build folders, package caches, simulators and old tool versions.
/// Without a scan it shows nothing.
ui::View DeveloperView(AppModel* model);
