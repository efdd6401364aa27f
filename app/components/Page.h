#pragma once

#include "platform/ui/View.h"

/// The layout of every screen's content: a 24-point inset, at most 1100 points wide, at the top and leading edge.
ui::View pageStyle(ui::View content);

/// A bold title over a secondary subtitle, with `trailing` at the right end.
ui::View PageHeader(ui::LiveText title, ui::LiveText subtitle, ui::View trailing = {});

/// A rounded panel with a thin outline, as wide as it is offered; with `fillHeight` as high, too.
ui::View Card(ui::View content, double padding = 16, bool fillHeight = false);

/// A panel that floats above the page, as large as its content.
ui::View FloatingPanel(ui::View content, double radius = 12);

/// The bar at the foot of a screen, under a divider.
ui::View BottomBar(ui::View content);

/// A symbol, a title and a message, centred in all the room offered.
ui::View EmptyState(ui::LiveText symbol, ui::LiveText title, ui::LiveText message);
