#pragma once

#include "platform/ui/View.h"

class AppModel;

/// What the monitor has to say about the latest actions, on a floating panel; nothing while it has no notices.
ui::View MemoryNotices(AppModel* model);

/// Says that limits can't send notifications, and leads to the setting.
ui::View NotificationsOffNote(AppModel* model);

/// Opens the system's Login Items settings. A notice says so where there are none.
void openLoginItems(AppModel* model);
/// Whether the desktop has settings that `openLoginItems` opens.
bool hasLoginItems(AppModel* model);
