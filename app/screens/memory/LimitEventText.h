#pragma once

#include "app/monitor/MemoryMonitor.h"
#include "platform/ui/View.h"

class AppModel;

/// One line on what happened when a program went over its limit, with "Open" for an app that was quit.
ui::View LimitEventText(AppModel* model, ui::Live<MemoryMonitor::LimitEvent> event);
