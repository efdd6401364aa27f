#pragma once

namespace ui {

/// Chooses the font and the widget style. Call once, before the first window.
void installStyle();

/// Dresses Qt's own widgets (menus, tooltips, editors, the folder chooser) in the colours now painted.
void applyColorsToWidgets();

} // namespace ui
