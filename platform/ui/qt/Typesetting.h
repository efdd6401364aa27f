#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class QFont;
class QPainter;

namespace ui {

const QFont& toQt(Font font);
double lineHeight(Font font);
double ascent(Font font);

/// Forgets all fonts and lines; they must not outlive the application.
void releaseFonts();

/// One line of text, shaped and ready to paint. Equal lines are shaped once.
class TextLine {
public:
    TextLine(const std::string& text, Font font);

    const std::string& text() const;
    double width() const;
    void paint(QPainter& painter, Point topLeft, Color color) const;

    /// The byte offset of the gap between characters that is nearest to `x`, and back.
    std::size_t offsetAt(double x) const;
    double positionOf(std::size_t offset) const;

    struct Shaped;

private:
    std::shared_ptr<const Shaped> shaped_;
};

struct SetLine {
    TextLine line;
    std::size_t start = 0; ///< Where it begins in the text, in bytes.
};

/// The width the text takes when nothing wraps.
double naturalWidth(const std::string& text, Font font, int lineLimit);

/// Breaks valid UTF-8 into at most `lineLimit` lines (0 for any number); the last is elided when more would follow.
std::vector<SetLine> typeset(const std::string& text, Font font, double width, int lineLimit, Elide elide);

} // namespace ui
