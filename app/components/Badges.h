#pragma once

#include "core/findings/Finding.h"
#include "platform/ui/View.h"

/// A small caption on a tinted capsule. Short of room, it is cut at the end.
ui::View NoteBadge(ui::TextValue text, ui::Value<ui::Color> color = ui::Colors::secondary);

/// "Safe", "Review" or "Manual", with a tooltip that says what that means.
ui::View TierBadge(ui::Value<Tier> tier);

/// A symbol on a tinted rounded square.
ui::View IconBubble(ui::TextValue symbol, ui::Value<ui::Color> color, double size = 30);

/// A "What is this?" button that shows the text in a popover.
ui::View InfoButton(ui::TextValue text);
