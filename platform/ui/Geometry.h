#pragma once

#include <limits>

namespace ui {

/// Lengths are points: device-independent pixels, with y growing downwards.
inline constexpr double unlimited = std::numeric_limits<double>::infinity();

struct Point {
    double x = 0;
    double y = 0;

    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    Rect moved(Point by) const { return {x + by.x, y + by.y, width, height}; }
    Rect inset(double by) const { return {x + by, y + by, width - 2 * by, height - 2 * by}; }
    Rect intersected(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

struct Insets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
};

/// Where something sits in a larger space. A row looks only at the vertical part and a column at the horizontal.
/// `baseline` lines up the first lines of text in a row.
enum class Align {
    center,
    leading,
    trailing,
    top,
    bottom,
    topLeading,
    topTrailing,
    bottomLeading,
    bottomTrailing,
    baseline,
};

} // namespace ui
