#pragma once

#include <QGlyphRun>
#include <QList>

namespace ui {

/// Swaps the digits of a shaped line for their font's figures of equal width, and returns how much wider it got.
/// Qt can't be asked for font features before 6.7. A line in several fonts, or in one without them, stays as it is.
double useTabularFigures(QList<QGlyphRun>& runs);

} // namespace ui
