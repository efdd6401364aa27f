#include "platform/ui/nodes/Animation.h"
#include "platform/ui/nodes/Wrappers.h"
#include "platform/ui/qt/Paint.h"

#include <cmath>

namespace ui {

namespace {

class BackgroundNode final : public Node {
public:
    BackgroundNode(const View& view, Live<Color> color, double radius) : Node(view), radius_(radius) {
        bind(std::move(color), color_, &Node::repaint);
    }

private:
    void paint(QPainter& painter) override { fillRect(painter, bounds(), color_, radius_); }
    bool isSolid() const override { return color_.alpha > 0 || Node::isSolid(); }

    Color color_;
    double radius_;
};

class BorderNode final : public Node {
public:
    BorderNode(const View& view, Live<Color> color, double radius, double width)
        : Node(view), radius_(radius), width_(width) {
        bind(std::move(color), color_, &Node::repaint);
    }

private:
    void paintOver(QPainter& painter) override { strokeRect(painter, bounds(), color_, radius_, width_); }

    Color color_;
    double radius_;
    double width_;
};

class ShadowNode final : public Node {
public:
    ShadowNode(const View& view, double radius) : Node(view), radius_(radius) {}

private:
    void paint(QPainter& painter) override { paintShadow(painter, bounds(), radius_); }

    double radius_;
};

class ClipNode final : public Node {
public:
    ClipNode(const View& view, double radius) : Node(view), radius_(radius) {}

private:
    bool clips() const override { return true; }

    /// A rounded clip is slow to paint through, so only the bands with the corners get one.
    void paintChildren(QPainter& painter, Rect dirty) override {
        const auto [width, height] = frame().size();
        const double band = std::ceil(radius_);
        if (height < 6 * band) return paintPart(painter, dirty, radius_);
        paintPart(painter, dirty.intersected({0, 0, width, band}), radius_);
        paintPart(painter, dirty.intersected({0, band, width, height - 2 * band}), 0);
        paintPart(painter, dirty.intersected({0, height - band, width, band}), radius_);
    }

    void paintPart(QPainter& painter, Rect part, double radius) {
        if (part.isEmpty()) return;
        PaintState state(painter);
        state.clip(part);
        if (radius > 0) state.clip(bounds(), radius);
        Node::paintChildren(painter, part);
    }

    double radius_;
};

class OpacityNode final : public Node {
public:
    OpacityNode(const View& view, Live<double> opacity) : Node(view) {
        bind(std::move(opacity), opacity_, &Node::repaint);
    }

private:
    void paintChildren(QPainter& painter, Rect dirty) override {
        PaintState state(painter);
        state.fade(opacity_);
        Node::paintChildren(painter, dirty);
    }

    double opacity_ = 1;
};

class RotationNode final : public Node {
public:
    RotationNode(const View& view, Live<double> degrees) : Node(view) {
        follow([this, degrees = std::move(degrees)] { degrees_.moveTo(degrees(), host() != nullptr); });
    }

private:
    void paintChildren(QPainter& painter, Rect) override {
        PaintState state(painter);
        state.rotate(bounds().center(), degrees_.value());
        Node::paintChildren(painter, bounds());
    }

    Animated degrees_{[this] { repaint(); }};
};

class HighlightNode final : public Node {
public:
    HighlightNode(const View& view, double radius) : Node(view), radius_(radius) {}

private:
    bool isSolid() const override { return true; }

    void hover(std::optional<Point> point) override {
        if (std::exchange(isHovered_, point.has_value()) != point.has_value()) repaint();
    }

    void paint(QPainter& painter) override {
        if (isHovered_) fillRect(painter, bounds(), Colors::primary.opacity(0.04), radius_);
    }

    double radius_;
    bool isHovered_ = false;
};

} // namespace

namespace Wrappers {

View background(const View& view, Live<Color> color, double radius) {
    return makeView<BackgroundNode>(view, std::move(color), radius);
}

View border(const View& view, Live<Color> color, double radius, double width) {
    return makeView<BorderNode>(view, std::move(color), radius, width);
}

View shadow(const View& view, double radius) {
    return makeView<ShadowNode>(view, radius);
}

View clip(const View& view, double radius) {
    return makeView<ClipNode>(view, radius);
}

View opacity(const View& view, Live<double> opacity) {
    return makeView<OpacityNode>(view, std::move(opacity));
}

View rotation(const View& view, Live<double> degrees) {
    return makeView<RotationNode>(view, std::move(degrees));
}

View hoverHighlight(const View& view, double radius) {
    return makeView<HighlightNode>(view, radius);
}

} // namespace Wrappers

} // namespace ui
