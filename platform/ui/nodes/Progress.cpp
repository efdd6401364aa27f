#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/nodes/Animation.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr Color trackColor = Colors::primary.opacity(0.09);

class ProgressNode : public Node {
protected:
    explicit ProgressNode(Live<std::optional<double>> fraction) {
        traits.value = [this] { return isKnown_ ? std::to_string(std::lround(shown_.value() * 100)) + "%" : ""; };
        follow([this, fraction = std::move(fraction)] { show(fraction()); });
    }

    Kind kind() const override { return Kind::progress; }
    std::optional<double> amount() const override { return isKnown_ ? std::optional(shown_.value()) : std::nullopt; }
    bool isEmpty() const override { return false; }
    Color tint() const { return inherited(&Traits::tint, Colors::accent); }

    bool isKnown_ = true;
    double turn_ = 0;
    Animated shown_{[this] { repaint(); }};

private:
    void show(std::optional<double> fraction) {
        const bool wasKnown = std::exchange(isKnown_, fraction.has_value());
        repaint();
        if (fraction) {
            spin_.stop();
            shown_.moveTo(*fraction > 0 ? std::min(*fraction, 1.0) : 0, host() != nullptr);
        } else if (wasKnown && Application::shared().animates()) {
            spin_.start(frameInterval, [this] {
                turn_ = std::fmod(turn_ + frameInterval, 1);
                repaint();
            });
        }
    }

    Ticker spin_;
};

class BarNode final : public ProgressNode {
public:
    explicit BarNode(const Live<double>& fraction) : ProgressNode([fraction] { return fraction(); }) {}

private:
    Span measureWidths() override { return Span::growing(160); }
    Span measureHeights(double) override { return Span::exactly(6); }

    void paint(QPainter& painter) override {
        fillRect(painter, bounds(), trackColor, unlimited);
        fillRect(painter, {0, 0, frame().width * shown_.value(), frame().height}, tint(), unlimited);
    }
};

class RingNode final : public ProgressNode {
public:
    RingNode(Live<std::optional<double>> fraction, double diameter, double thickness)
        : ProgressNode(std::move(fraction)), diameter_(diameter), thickness_(thickness) {}

private:
    Span measureWidths() override { return Span::exactly(diameter_); }
    Span measureHeights(double) override { return Span::exactly(diameter_); }

    void paint(QPainter& painter) override {
        strokeRect(painter, bounds(), trackColor, unlimited, thickness_);
        strokeArc(painter, bounds(), isKnown_ ? 0 : turn_, isKnown_ ? shown_.value() : 0.28, tint(), thickness_);
    }

    double diameter_;
    double thickness_;
};

} // namespace

View ProgressBar(Live<double> fraction) {
    return makeView<BarNode>(fraction);
}

View ProgressRing(Live<std::optional<double>> fraction, double diameter, double thickness) {
    return makeView<RingNode>(std::move(fraction), diameter, thickness);
}

View Spinner(double diameter) {
    return ProgressRing(std::nullopt, diameter, std::max(2.0, diameter / 9));
}

} // namespace ui
