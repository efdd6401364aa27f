#pragma once

#include "core/findings/Finding.h"
#include "platform/ui/View.h"

/// A small caption on a tinted capsule. Short of room, it is cut at the end.
ui::View NoteBadge(ui::LiveText text, ui::Live<ui::Color> color = ui::Colors::secondary);

/// "Safe", "Review" or "Manual", with a tooltip that says what that means.
ui::View TierBadge(ui::Live<Tier> tier);
/// What the badge says, such as "Safe".
std::string tierTitle(Tier tier);

/// A symbol on a tinted rounded square.
ui::View IconBubble(ui::LiveText symbol, ui::Live<ui::Color> color, double size = 30);

/// A "What is this?" button that shows the text in a popover; `about`, what it explains, goes into its name.
ui::View InfoButton(ui::LiveText text, ui::LiveText about = std::string());
