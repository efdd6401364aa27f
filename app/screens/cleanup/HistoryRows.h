#pragma once

#include "app/screens/cleanup/SessionSummary.h"
#include "platform/ui/Rows.h"

class AppModel;

/// One path of a recorded cleanup: what became of it and, while it is in the Trash, the way to put it back.
ui::View RecordRow(AppModel* model, ui::Item<CleanupRecord> record, ui::Item<SessionSummary> session);

/// What the actions in test mode would have done, the newest first.
ui::View TestLogCard(AppModel* model);
