#include "platform/ui/Canvas.h"

#include "platform/base/Strings.h"

#include "platform/ui/Application.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/qt/Paint.h"
#include "platform/ui/qt/Typesetting.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace ui {

namespace {

QPainterPath through(const std::vector<Point>& points) {
    QPainterPath path;
    for (const Point& point : points) {
        if (path.elementCount() == 0)
            path.moveTo(point.x, point.y);
        else
            path.lineTo(point.x, point.y);
    }
    return path;
}

void addArc(QPainterPath& path, Point center, double radius, double start, double end) {
    constexpr double toDegrees = -180 / std::numbers::pi;
    const QRectF circle(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    if (path.elementCount() == 0) path.arcMoveTo(circle, start * toDegrees);
    path.arcTo(circle, start * toDegrees, (end - start) * toDegrees);
}

/// A drawing this large both ways is kept as a picture, since what lies over it often changes while it does not.
constexpr double smallestKeptSide = 150;

/// A drawing in the pixels of the device it was last painted on.
class KeptPicture {
public:
    void paint(QPainter& painter, Rect area, const Painter& drawing) {
        const QTransform toDevice = painter.deviceTransform();
        const QRect pixels = toDevice.mapRect(toQt(area)).toAlignedRect();
        const Look look{toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y()), untracked(isDark)};
        if (!isCurrent_ || look != look_) render(painter, pixels.size(), look, drawing);

        const PaintState state(painter);
        painter.setWorldTransform(toDevice.inverted(), /*combine=*/true);
        painter.drawImage(pixels.topLeft(), image_);
    }

    /// The drawing changed: it is painted afresh next time, into the same pixels where its size stays.
    void forget() { isCurrent_ = false; }

private:
    struct Look {
        QTransform transform;
        bool isDark = false;

        bool operator==(const Look&) const = default;
    };

    void render(const QPainter& like, QSize size, const Look& look, const Painter& drawing) {
        look_ = look;
        isCurrent_ = true;
        if (image_.size() != size) image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        const double scale = like.device()->devicePixelRatioF();
        image_.setDevicePixelRatio(scale);
        QPainter painter(&image_);
        painter.setRenderHints(like.renderHints());
        painter.setWorldTransform(look.transform * QTransform::fromScale(1 / scale, 1 / scale));
        drawing.play(painter);
        painter.end();
        image_.setDevicePixelRatio(1);
    }

    QImage image_;
    Look look_;
    bool isCurrent_ = false;
};

class CanvasNode final : public Node {
public:
    explicit CanvasNode(Drawing draw) : draw_(std::move(draw)) {}

private:
    bool isEmpty() const override { return false; }
    Span measureWidths() override { return Span::growing(); }
    Span measureHeights(double) override { return Span::growing(); }

    void paint(QPainter& painter) override {
        if (recorded_.isEmpty()) return;
        if (std::min(frame().width, frame().height) < smallestKeptSide) return recorded_.play(painter);
        kept_.paint(painter, bounds().inset(-2), recorded_);
    }

    // A drawing that was blank and stays so, such as a marker with nothing to mark, has nothing to paint again.
    void arrange() override {
        if (std::exchange(drawnSize_, frame().size()) == frame().size()) return;
        drawing_ = Binding([this] {
            const bool wasBlank = recorded_.isEmpty();
            recorded_ = {};
            kept_.forget();
            if (!bounds().isEmpty()) draw_(recorded_, drawnSize_);
            if (!wasBlank || !recorded_.isEmpty()) repaint();
        });
    }

    Drawing draw_;
    Size drawnSize_;
    Painter recorded_;
    KeptPicture kept_;
    Binding drawing_;
};

} // namespace

Shape::Shape(QPainterPath path) : path_(std::make_shared<const QPainterPath>(std::move(path))) {}

Shape Shape::rectangle(Rect rect, double radius) {
    QPainterPath path;
    radius = std::min({radius, rect.width / 2, rect.height / 2});
    if (!rect.isEmpty()) path.addRoundedRect(toQt(rect), radius, radius);
    return Shape(path);
}

Shape Shape::circle(Point center, double radius) {
    return rectangle(Rect{center.x, center.y}.inset(-radius), radius);
}

Shape Shape::line(Point from, Point to) {
    return polyline({from, to});
}

Shape Shape::polyline(const std::vector<Point>& points) {
    return Shape(through(points));
}

Shape Shape::polygon(const std::vector<Point>& points) {
    QPainterPath path = through(points);
    path.closeSubpath();
    return Shape(path);
}

Shape Shape::roundLine(const std::vector<Point>& points, double width) {
    // A band along each stretch and a disc at each end and wherever the line turns more than slightly, all wound
    // the same way and filled as one.
    constexpr int discCorners = 16;
    constexpr double slightTurn = 0.05; ///< Radians. The bands alone cover such a joint within a hundredth of a pixel.
    static const auto disc = [] {
        // As far out on average as the circle.
        const double reach = 1 / (1 - (1 - std::cos(std::numbers::pi / discCorners)) / 2);
        std::array<QPointF, discCorners> corners;
        for (int corner = 0; corner < discCorners; ++corner) {
            const double angle = -2 * std::numbers::pi * corner / discCorners;
            corners[corner] = {reach * std::cos(angle), reach * std::sin(angle)};
        }
        return corners;
    }();
    const double radius = width / 2;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const auto addDisc = [&](Point center) {
        const QPointF middle(center.x, center.y);
        path.moveTo(middle + radius * disc.front());
        for (const QPointF& corner : std::span(disc).subspan(1))
            path.lineTo(middle + radius * corner);
        path.closeSubpath();
    };
    for (std::size_t index = 0; index + 1 < points.size(); ++index) {
        const Point from = points[index];
        const Point to = points[index + 1];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        if (length == 0) continue;
        const double sideX = -(to.y - from.y) / length * radius;
        const double sideY = (to.x - from.x) / length * radius;
        path.moveTo(from.x + sideX, from.y + sideY);
        path.lineTo(to.x + sideX, to.y + sideY);
        path.lineTo(to.x - sideX, to.y - sideY);
        path.lineTo(from.x - sideX, from.y - sideY);
        path.closeSubpath();
    }
    for (std::size_t index = 0; index < points.size(); ++index) {
        if (index > 0 && index + 1 < points.size()) {
            const Point before = points[index] - points[index - 1];
            const Point after = points[index + 1] - points[index];
            const double cross = before.x * after.y - before.y * after.x;
            const double dot = before.x * after.x + before.y * after.y;
            // A point repeated turns by nothing, yet the bands beside it may not meet.
            const bool repeated = (before.x == 0 && before.y == 0) || (after.x == 0 && after.y == 0);
            if (!repeated && std::atan2(std::abs(cross), dot) < slightTurn) continue;
        }
        addDisc(points[index]);
    }
    return Shape(path);
}

Shape Shape::arc(Point center, double radius, double start, double end) {
    QPainterPath path;
    addArc(path, center, radius, start, end);
    return Shape(path);
}

Shape Shape::sector(Point center, double innerRadius, double outerRadius, double start, double end) {
    QPainterPath path;
    addArc(path, center, outerRadius, start, end);
    if (innerRadius > 0)
        addArc(path, center, innerRadius, end, start);
    else
        path.lineTo(center.x, center.y);
    path.closeSubpath();
    return Shape(path);
}

void Painter::fill(const Shape& shape, Color color) {
    steps_.push_back([=](QPainter& painter) { painter.fillPath(shape.native(), toQt(color)); });
}

void Painter::fill(const Shape& shape, Color top, Color bottom) {
    steps_.push_back([=](QPainter& painter) {
        const QRectF bounds = shape.native().boundingRect();
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setStops({{0, toQt(top)}, {1, toQt(bottom)}});
        painter.fillPath(shape.native(), gradient);
    });
}

void Painter::stroke(const Shape& shape, Color color, double width) {
    steps_.push_back([=](QPainter& painter) {
        painter.strokePath(shape.native(), QPen(toQt(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
}

void Painter::text(const std::string& text, Point at, Align anchor, Font font, Color color) {
    const std::string shown = Strings::shownText(text);
    Point origin = aligned(textSize(shown, font), {at.x, at.y}, anchor).origin();
    if (anchor == Align::baseline) origin.y = at.y - ascent(font);
    steps_.push_back([=, line = TextLine(shown, font)](QPainter& painter) { line.paint(painter, origin, color); });
}

void Painter::symbol(const std::string& name, Rect rect, Color color) {
    steps_.push_back([=](QPainter& painter) { paintSymbol(painter, rect, name, color); });
}

void Painter::image(const Image& image, Rect rect) {
    steps_.push_back([=](QPainter& painter) { paintImage(painter, rect, image); });
}

void Painter::clipped(const Shape& shape, const Action& draw) {
    const auto outer = std::exchange(steps_, {});
    draw();
    const Painter inner = *this;
    steps_ = outer;
    // Qt clips to whole pixels; erasing around the shape on a picture of the content gives a smooth edge.
    steps_.push_back([=](QPainter& painter) {
        const QRect area = shape.native().boundingRect().toAlignedRect();
        const double scale = painter.device()->devicePixelRatioF();
        if (area.isEmpty()) return;
        QImage content(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(scale);
        content.fill(Qt::transparent);
        QPainter onContent(&content);
        onContent.setRenderHints(painter.renderHints());
        onContent.translate(-area.topLeft());
        inner.play(onContent);
        QPainterPath outside = shape.native();
        outside.addRect(area.adjusted(-1, -1, 1, 1));
        onContent.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        onContent.fillPath(outside, Qt::black);
        painter.drawImage(area.topLeft(), content);
    });
}

Size Painter::textSize(const std::string& text, Font font) {
    return {TextLine(Strings::shownText(text), font).width(), lineHeight(font)};
}

void Painter::play(QPainter& painter) const {
    for (const auto& step : steps_)
        step(painter);
}

View Canvas(Drawing draw) {
    return makeView<CanvasNode>(std::move(draw));
}

Image render(Size size, double scale, const Drawing& draw) {
    QImage image((QSizeF(size.width, size.height) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    Painter recorded;
    draw(recorded, size);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    recorded.play(painter);
    painter.end();
    return Image(std::move(image));
}

} // namespace ui
