#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <string>

class QColor;
class QPainter;
class QRectF;
class QString;

// The strokes that nodes paint with, so that they need not know Qt.
namespace ui {

/// Chooses which form of every colour is painted from now on.
void paintDarkColors(bool dark);

QColor toQt(Color color);
QRectF toQt(Rect rect);
/// Bytes that are not UTF-8 become replacement characters.
QString toQt(const std::string& text);

/// Changes to a painter that end with this object.
class PaintState {
public:
    explicit PaintState(QPainter& painter);
    PaintState(const PaintState&) = delete;
    ~PaintState();

    void clip(Rect rect, double radius = 0);
    void fade(double opacity);
    void rotate(Point center, double degrees);

private:
    QPainter& painter_;
};

void translate(QPainter& painter, Point by);
void fillRect(QPainter& painter, Rect rect, Color color, double radius = 0);
/// The line lies inside the rectangle.
void strokeRect(QPainter& painter, Rect rect, Color color, double radius = 0, double width = 1);
/// A line through three points, with round ends.
void strokeAngle(QPainter& painter, Point from, Point via, Point to, Color color, double width);
/// Part of the circle inside `rect`, in turns from 12 o'clock, with round ends.
void strokeArc(QPainter& painter, Rect rect, double from, double length, Color color, double width);
void paintShadow(QPainter& painter, Rect rect, double radius);
/// Whether the rounded corners of panels and shadows that lie on whole pixels are copied from ones painted once, as
/// they are unless a test compares them with corners painted anew.
void copyPaintedCorners(bool copy);
void paintImage(QPainter& painter, Rect rect, const Image& image);
void paintSymbol(QPainter& painter, Rect rect, const std::string& name, Color color);

/// Whether Symbols.def has the name; any other is painted as a question mark.
bool hasSymbol(const std::string& name);

} // namespace ui
