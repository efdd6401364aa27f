#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <vector>

class QPainter;
class QPainterPath;

namespace ui {

/// An outline to fill, stroke or clip to.
class Shape {
public:
    /// A radius of `unlimited` makes a capsule.
    static Shape rectangle(Rect rect, double radius = 0);
    static Shape circle(Point center, double radius);
    static Shape line(Point from, Point to);
    static Shape polyline(const std::vector<Point>& points);
    static Shape polygon(const std::vector<Point>& points);
    /// What a stroke `width` wide with round joints and ends covers, to be filled: the same pixels within
    /// antialiasing, worked out far faster for a long jagged line.
    static Shape roundLine(const std::vector<Point>& points, double width);
    /// Angles are radians, from 3 o'clock and clockwise.
    static Shape arc(Point center, double radius, double start, double end);
    static Shape sector(Point center, double innerRadius, double outerRadius, double start, double end);

    const QPainterPath& native() const { return *path_; }

private:
    explicit Shape(QPainterPath path);

    std::shared_ptr<const QPainterPath> path_;
};

/// Records a drawing, to be played whenever it is painted.
class Painter {
public:
    void fill(const Shape& shape, Color color);
    void fill(const Shape& shape, Color top, Color bottom); ///< A vertical gradient.
    void stroke(const Shape& shape, Color color, double width = 1);
    /// One line of text, placed so that its point named by `anchor` lies at `at`.
    void text(const std::string& text, Point at, Align anchor, Font font, Color color);
    void symbol(const std::string& name, Rect rect, Color color);
    void image(const Image& image, Rect rect);
    /// Keeps what `draw` adds inside the shape.
    void clipped(const Shape& shape, const Action& draw);

    static Size textSize(const std::string& text, Font font);

    /// Whether nothing has been drawn.
    bool isEmpty() const { return steps_.empty(); }
    void play(QPainter& painter) const;

private:
    std::vector<std::function<void(QPainter&)>> steps_;
};

using Drawing = std::function<void(Painter&, Size)>;

/// Fills what it is offered with a drawing, made again when its size or an observed value it read has changed.
/// Add `.onPointer()`, `.onTapAt()`, `.onSize()`, `.help()` and `.accessibleName()` as needed.
View Canvas(Drawing draw);

/// The drawing on a transparent image of `size` × `scale` pixels.
Image render(Size size, double scale, const Drawing& draw);

} // namespace ui
