#include "platform/ui/qt/Paint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ranges>
#include <vector>

namespace ui {

namespace {

bool darkColors = false;

double fittingRadius(Rect rect, double radius) {
    return std::min({radius, rect.width / 2, rect.height / 2});
}

/// A card around a long list is millions of points high, which is more than a path can be. Only the part near the
/// window is painted, with its cut ends out of sight.
constexpr double nearWindowReach = 8000;

Rect nearWindow(const QPainter& painter, Rect rect) {
    constexpr double reach = nearWindowReach;
    return rect.height < reach ? rect : rect.intersected({rect.x, -painter.transform().dy() - 100, rect.width, reach});
}

QPen roundPen(Color color, double width) {
    return {toQt(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

/// Moves the edges onto the pixel grid, so that they stay sharp at fractional scale factors.
Rect onPixels(const QPainter& painter, Rect rect) {
    const double scale = painter.device()->devicePixelRatioF();
    if (scale == std::floor(scale) || painter.transform().type() > QTransform::TxTranslate) return rect;
    const auto snap = [scale](double value, double offset) {
        return std::round((value + offset) * scale) / scale - offset;
    };
    const double x = snap(rect.x, painter.transform().dx());
    const double y = snap(rect.y, painter.transform().dy());
    return {x, y, snap(rect.width, 0), snap(rect.height, 0)};
}

/// Smoothing a long edge costs far more than filling it. A panel that lies on whole pixels is therefore painted as
/// plain strips, with the corners of a small panel.
bool isPaintedInParts(const QPainter& painter, Rect rect, double radius) {
    const auto isWhole = [](double value) { return value == std::floor(value); };
    const QTransform& transform = painter.transform();
    return rect.height > 60 && std::min(rect.width, rect.height) > 4 * radius &&
           transform.type() <= QTransform::TxTranslate &&
           std::ranges::all_of(std::array{rect.x + transform.dx(), rect.y + transform.dy(), rect.width, rect.height,
                                          radius, painter.device()->devicePixelRatioF()},
                               isWhole);
}

void paintCorners(QPainter& painter, Rect rect, double radius, const std::function<void(Rect)>& paintSmallPanel) {
    for (const bool left : {true, false}) {
        for (const bool top : {true, false}) {
            const auto square = [&](double side) {
                return Rect{left ? rect.x : rect.right() - side, top ? rect.y : rect.bottom() - side, side, side};
            };
            PaintState state(painter);
            state.clip(square(radius));
            paintSmallPanel(square(3 * radius));
        }
    }
}

bool copiesCorners = true;

/// The corners of a panel painted in parts, filled or with a line `width` wide inside. Their smoothed curves cost far
/// more than the straight parts, and are the same for every panel of that look that lies on whole pixels, so they
/// are painted once for each colour, radius, width and scale, and copied.
void paintCopiedCorners(QPainter& painter, Rect rect, double radius, Color color, std::optional<double> width) {
    const auto paintSmallPanel = [&](QPainter& onto) {
        return [&](Rect small) {
            if (width) return strokeRect(onto, small, color, radius, *width);
            fillRect(onto, small, color, radius);
        };
    };
    if (!copiesCorners) return paintCorners(painter, rect, radius, paintSmallPanel(painter));
    struct Corners {
        QRgba64 color;
        double radius;
        double width;
        double scale;
        QPainter::RenderHints hints;
        QImage image;
    };
    static std::vector<Corners> painted;
    const QRgba64 qtColor = toQt(color).rgba64();
    const double scale = painter.device()->devicePixelRatioF();
    const auto isIt = [&](const Corners& corners) {
        return corners.color == qtColor && corners.radius == radius && corners.width == width.value_or(-1) &&
               corners.scale == scale && corners.hints == painter.renderHints();
    };
    auto found = std::ranges::find_if(painted, isIt);
    if (found == painted.end()) {
        constexpr std::size_t mostKept = 64;
        if (painted.size() == mostKept) painted.erase(painted.begin());
        // A panel just wide and high enough for its corners to meet.
        QImage image((QSizeF(2 * radius, 2 * radius) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter corners(&image);
            corners.setRenderHints(painter.renderHints());
            paintCorners(corners, {0, 0, 2 * radius, 2 * radius}, radius, paintSmallPanel(corners));
        }
        painted.push_back({qtColor, radius, width.value_or(-1), scale, painter.renderHints(), std::move(image)});
        found = std::prev(painted.end());
    }
    for (const bool left : {true, false})
        for (const bool top : {true, false}) {
            const QPointF from(left ? 0 : radius, top ? 0 : radius);
            const QPointF to(left ? rect.x : rect.right() - radius, top ? rect.y : rect.bottom() - radius);
            painter.drawImage(QRectF(to, QSizeF(radius, radius)), found->image,
                              QRectF(from * scale, QSizeF(radius, radius) * scale));
        }
}

/// The four sides between the corners, each `thickness` deep.
void fillSides(QPainter& painter, Rect rect, Color color, double radius, double thickness) {
    for (const double y : {rect.y, rect.bottom() - thickness})
        fillRect(painter, {rect.x + radius, y, rect.width - 2 * radius, thickness}, color);
    for (const double x : {rect.x, rect.right() - thickness})
        fillRect(painter, {x, rect.y + radius, thickness, rect.height - 2 * radius}, color);
}

constexpr int shadowRings = 16;

/// How far the outermost ring of a shadow reaches beyond its panel: the shadow lies a little lower than the panel.
constexpr struct {
    double left = 13;
    double top = 10;
    double down = 3; ///< How far the rings lie lower than the panel.
} shadowReach;

/// One ring of a panel's shadow, a line fainter the further out it lies.
struct ShadowRing {
    Rect rect;
    double radius;
    Color color;
};

ShadowRing shadowRing(Rect rect, double radius, int ring) {
    const double nearness = 1 - static_cast<double>(ring) / (shadowRings + 1);
    return {rect.moved({0, shadowReach.down}).inset(3 - ring), radius + ring - 3,
            Colors::black.opacity((darkColors ? 0.3 : 0.13) * nearness * nearness)};
}

/// The four corners of a shadow, each square reaching from the outermost ring to where the panel's own corner ends,
/// in the painter's scale. Their smoothed curves cost far more than the straight sides, and are the same for every
/// panel of that radius that lies on whole pixels, so they are painted once for each radius, scale and appearance.
const QImage& shadowCorners(const QPainter& painter, double radius) {
    struct Corners {
        double radius;
        double scale;
        bool dark;
        QPainter::RenderHints hints;
        QImage image;
    };
    static std::vector<Corners> painted;
    const double scale = painter.device()->devicePixelRatioF();
    for (const Corners& corners : painted)
        if (corners.radius == radius && corners.scale == scale && corners.dark == darkColors &&
            corners.hints == painter.renderHints())
            return corners.image;
    constexpr std::size_t mostKept = 16;
    if (painted.size() == mostKept) painted.erase(painted.begin());

    // A panel just wide and high enough for its corners to meet, with the shadow's reach around it.
    const double side = 2 * (shadowReach.left + radius);
    QImage image((QSizeF(side, side) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter corners(&image);
        corners.setRenderHints(painter.renderHints());
        const Rect panel{shadowReach.left, shadowReach.top, 2 * radius, 2 * radius};
        for (int ring = 1; ring <= shadowRings; ++ring) {
            const ShadowRing line = shadowRing(panel, radius, ring);
            paintCorners(corners, line.rect, line.radius,
                         [&](Rect small) { strokeRect(corners, small, line.color, line.radius, 1); });
        }
    }
    return painted.emplace_back(radius, scale, darkColors, painter.renderHints(), std::move(image)).image;
}

/// The sides of a shadow's rings, which lie next to each other in a band of one line for each ring: strips one
/// pixel long, in the painter's scale, to be stretched along each side. They are the same for every panel that lies
/// on whole pixels, so they are painted once for each scale and appearance.
struct ShadowBands {
    double scale;
    bool dark;
    QImage top;
    QImage bottom;
    QImage left;
    QImage right;
};

const ShadowBands& shadowBands(const QPainter& painter) {
    static std::vector<ShadowBands> painted;
    const double scale = painter.device()->devicePixelRatioF();
    for (const ShadowBands& bands : painted)
        if (bands.scale == scale && bands.dark == darkColors) return bands;
    const auto band = [&](bool across, bool outwardFirst) {
        const double depth = shadowRings;
        const QSizeF size = across ? QSizeF(1, depth) : QSizeF(depth, 1);
        QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter lines(&image);
        for (int ring = 1; ring <= shadowRings; ++ring) {
            const double at = outwardFirst ? shadowRings - ring : ring - 1;
            const Rect line = across ? Rect{0, at, 1, 1} : Rect{at, 0, 1, 1};
            lines.fillRect(toQt(line), toQt(shadowRing({}, 0, ring).color));
        }
        return image;
    };
    return painted.emplace_back(scale, darkColors, band(true, true), band(true, false), band(false, true),
                                band(false, false));
}

/// Qt hands a fill of many pixel rows to its pool of threads and waits for them, which costs more than the fill
/// when they must first wake, or wait for a busy machine. A tall rectangle is therefore filled in bands fewer rows
/// high, split on whole pixel rows so that every pixel comes out the same.
constexpr double rowsPerBand = 64;

void fillInBands(QPainter& painter, Rect rect, const QColor& color) {
    const QTransform& transform = painter.transform();
    const double scale = painter.device()->devicePixelRatioF();
    if (rect.height * scale <= rowsPerBand || scale != std::floor(scale) || transform.type() > QTransform::TxTranslate)
        return painter.fillRect(toQt(rect), color);
    const double top = (rect.y + transform.dy()) * scale;
    const double bottom = (rect.bottom() + transform.dy()) * scale;
    for (double from = top; from < bottom;) {
        const double to = std::min(bottom, std::floor(from) + rowsPerBand);
        painter.fillRect(QRectF(rect.x, from / scale - transform.dy(), rect.width, (to - from) / scale), color);
        from = to;
    }
}

} // namespace

Color Color::hsb(double hue, double saturation, double brightness) {
    const auto unit = [](double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); };
    return rgb(QColor::fromHsvF(unit(hue), unit(saturation), unit(brightness)).rgb() & 0xFFFFFF);
}

void copyPaintedCorners(bool copy) {
    copiesCorners = copy;
}

void paintDarkColors(bool dark) {
    darkColors = dark;
}

QColor toQt(Color color) {
    QColor result(darkColors ? color.dark : color.light);
    result.setAlphaF(static_cast<float>(std::clamp(color.alpha, 0.0, 1.0)));
    return result;
}

QRectF toQt(Rect rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

PaintState::PaintState(QPainter& painter) : painter_(painter) {
    painter_.save();
}

PaintState::~PaintState() {
    painter_.restore();
}

void PaintState::clip(Rect rect, double radius) {
    rect = nearWindow(painter_, rect);
    if (radius == 0) return painter_.setClipRect(toQt(rect).toAlignedRect(), Qt::IntersectClip);
    QPainterPath path;
    radius = fittingRadius(rect, radius);
    path.addRoundedRect(toQt(rect), radius, radius);
    painter_.setClipPath(path, Qt::IntersectClip);
}

void PaintState::fade(double opacity) {
    painter_.setOpacity(painter_.opacity() * opacity);
}

void PaintState::rotate(Point center, double degrees) {
    painter_.translate(center.x, center.y);
    painter_.rotate(degrees);
    painter_.translate(-center.x, -center.y);
}

void translate(QPainter& painter, Point by) {
    if (by != Point{}) painter.translate(by.x, by.y);
}

void fillRect(QPainter& painter, Rect rect, Color color, double radius) {
    rect = onPixels(painter, nearWindow(painter, rect));
    if (color.alpha <= 0 || rect.isEmpty()) return;
    if (radius == 0) return fillInBands(painter, rect, toQt(color));
    if (isPaintedInParts(painter, rect, radius)) {
        fillRect(painter, rect.inset(radius), color);
        fillSides(painter, rect, color, radius, radius);
        return paintCopiedCorners(painter, rect, radius, color, std::nullopt);
    }
    radius = fittingRadius(rect, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQt(color));
    painter.drawRoundedRect(toQt(rect), radius, radius);
}

void strokeRect(QPainter& painter, Rect rect, Color color, double radius, double width) {
    rect = onPixels(painter, nearWindow(painter, rect));
    if (width <= radius && isPaintedInParts(painter, rect, radius)) {
        fillSides(painter, rect, color, radius, width);
        return paintCopiedCorners(painter, rect, radius, color, width);
    }
    rect = rect.inset(width / 2);
    if (color.alpha <= 0 || rect.isEmpty()) return;
    radius = fittingRadius(rect, std::max(0.0, radius - width / 2));
    QPainterPath outline;
    outline.addRoundedRect(toQt(rect), radius, radius);
    // A pen of exactly one pixel takes a shortcut that paints joints twice, which shows in translucent colours.
    painter.strokePath(outline, QPen(toQt(color), width + 0.001));
}

void strokeAngle(QPainter& painter, Point from, Point via, Point to, Color color, double width) {
    const QPointF points[] = {{from.x, from.y}, {via.x, via.y}, {to.x, to.y}};
    painter.setPen(roundPen(color, width));
    painter.drawPolyline(points, 3);
}

void strokeArc(QPainter& painter, Rect rect, double from, double length, Color color, double width) {
    const QRectF circle = toQt(rect.inset(width / 2));
    QPainterPath arc;
    arc.arcMoveTo(circle, 90 - from * 360);
    arc.arcTo(circle, 90 - from * 360, -length * 360);
    painter.strokePath(arc, roundPen(color, width));
}

void paintShadow(QPainter& painter, Rect rect, double radius) {
    const auto rings = std::views::iota(1, shadowRings + 1) |
                       std::views::transform([&](int ring) { return shadowRing(rect, radius, ring); });
    const bool isCopied = copiesCorners && std::ranges::all_of(rings, [&](const ShadowRing& ring) {
                              return ring.rect.height < nearWindowReach && ring.radius >= 1 &&
                                     isPaintedInParts(painter, onPixels(painter, ring.rect), ring.radius);
                          });
    if (!isCopied) {
        for (const ShadowRing& ring : rings)
            strokeRect(painter, ring.rect, ring.color, ring.radius);
        return;
    }
    // What the rings would paint: their sides lie side by side in four bands, stretched from strips painted once,
    // and their corners are copied from those painted once.
    const ShadowBands& bands = shadowBands(painter);
    const double across = rect.width - 2 * radius;
    const double down = rect.height - 2 * radius;
    const double depth = shadowRings;
    painter.drawImage(QRectF(rect.x + radius, rect.y + 6 - depth, across, depth), bands.top);
    painter.drawImage(QRectF(rect.x + radius, rect.bottom(), across, depth), bands.bottom);
    painter.drawImage(QRectF(rect.x + 3 - depth, rect.y + 3 + radius, depth, down), bands.left);
    painter.drawImage(QRectF(rect.right() - 3, rect.y + 3 + radius, depth, down), bands.right);
    const QImage& corners = shadowCorners(painter, radius);
    const double scale = corners.devicePixelRatio();
    const double side = shadowReach.left + radius;
    for (const bool left : {true, false}) {
        for (const bool top : {true, false}) {
            const QPointF from(left ? 0 : side, top ? 0 : side);
            const QPointF to(left ? rect.x - shadowReach.left : rect.right() - radius,
                             top ? rect.y - shadowReach.top : rect.bottom() + shadowReach.down - radius);
            painter.drawImage(QRectF(to, QSizeF(side, side)), corners,
                              QRectF(from * scale, QSizeF(side, side) * scale));
        }
    }
}

void paintImage(QPainter& painter, Rect rect, const Image& image) {
    if (!image || rect.isEmpty()) return;
    // The painter's own scaling skips pixels when it shrinks by more than half.
    const QSize pixels = (toQt(rect).size() * painter.device()->devicePixelRatioF()).toSize();
    const QImage& source = image.native();
    painter.drawImage(toQt(rect), source.width() > 2 * pixels.width()
                                      ? source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      : source);
}

} // namespace ui
