#pragma once

#include "platform/ui/View.h"

/// A symbol and a message on a tinted panel as wide as it is offered, with `trailing` at the right end.
ui::View NoticeRow(ui::LiveText symbol, ui::Color color, ui::LiveText text, ui::View trailing = {});

/// The same around any content; `tint` is the opacity of the panel.
ui::View NoticePanel(ui::LiveText symbol, ui::Color color, ui::View content, ui::View trailing = {}, double tint = 0.1);
