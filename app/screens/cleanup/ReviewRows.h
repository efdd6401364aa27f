#pragma once

#include "app/screens/cleanup/ReviewLists.h"
#include "platform/ui/Rows.h"

/// A chosen item, with what the safety rules say of it and the button that keeps it.
ui::View CleanupItemRow(AppModel* model, ui::Item<Review::Entry<CleanupItem>> item);

/// A finding on offer; a click anywhere ticks or unticks it.
ui::View SuggestionRow(AppModel* model, ui::Item<Review::Entry<Suggestion>> suggestion);
