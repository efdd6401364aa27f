#include "platform/ui/nodes/Toggles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/nodes/Animation.h"
#include "platform/ui/nodes/Control.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double boxSide = 16;

/// A check box or a radio button, with or without a title beside it.
class MarkNode final : public Control {
public:
    MarkNode(Kind kind, Live<Check> state, const View& title, Action action) : Control(std::move(action)), kind_(kind) {
        bind(std::move(state), state_, &Node::repaint);
        append(title.node());
    }

private:
    Node& title() const { return *children().front(); }
    double indent() const { return title().isEmpty() ? boxSide : boxSide + 7; }
    Kind kind() const override { return kind_; }
    std::optional<bool> isChecked() const override {
        return state_ == Check::mixed ? std::nullopt : std::optional(state_ == Check::on);
    }
    double focusRadius() const override { return 4; }
    double disabledOpacity() const override { return 0.35; }
    std::optional<double> firstBaseline() const override { return 13; }
    Span measureWidths() override { return title().widths().plus(indent()); }

    Span measureHeights(double width) override {
        return Span::exactly(std::max(boxSide, Node::measureHeights(width - indent()).ideal));
    }

    void arrange() override {
        const Size size = title().fit({frame().width - indent(), frame().height});
        title().place({indent(), std::max(0.0, (boxSide - size.height) / 2), size.width, size.height});
    }

    void paintFace(QPainter& painter) override {
        const Rect box{0, 0, boxSide, boxSide};
        const double radius = kind_ == Kind::radioButton ? unlimited : 4;
        fillRect(painter, box, state_ == Check::off ? Colors::control : tint(), radius);
        if (isPressed()) fillRect(painter, box, Colors::primary.opacity(0.12), radius);
        if (state_ == Check::off)
            strokeRect(painter, box, Colors::primary.opacity(isHovered() ? 0.55 : 0.34), radius);
        else if (kind_ == Kind::radioButton)
            fillRect(painter, box.inset(5), Colors::white, unlimited);
        else if (state_ == Check::on)
            strokeAngle(painter, {4.4, 8.4}, {6.9, 11}, {11.6, 5.2}, Colors::white, 1.7);
        else
            fillRect(painter, {4, 7, 8, 2}, Colors::white, 1);
    }

    Kind kind_;
    Check state_ = Check::off;
};

class SwitchToggleNode final : public Control {
public:
    explicit SwitchToggleNode(const Bound<bool>& on) : Control([on] { on.set(!on.get()); }) {
        follow([this, on] {
            isOn_ = on.get();
            position_.moveTo(isOn_ ? 1 : 0, host() != nullptr);
        });
    }

private:
    Kind kind() const override { return Kind::checkBox; }
    std::optional<bool> isChecked() const override { return isOn_; }
    double focusRadius() const override { return 10; }
    Span measureWidths() override { return Span::exactly(32); }
    Span measureHeights(double) override { return Span::exactly(19); }

    void paintFace(QPainter& painter) override {
        const double on = position_.value();
        fillRect(painter, bounds(), Colors::primary.opacity(0.17 * (1 - on)), unlimited);
        fillRect(painter, bounds(), tint().opacity(on), unlimited);
        fillRect(painter, {2 + 13 * on, 2, 15, 15}, Colors::white, unlimited);
    }

    bool isOn_ = false;
    Animated position_{[this] { repaint(); }};
};

Live<Check> checkOf(std::function<bool()> on) {
    return [on = std::move(on)] { return on() ? Check::on : Check::off; };
}

} // namespace

View CheckMark(Live<Check> state, Action action) {
    return makeView<MarkNode>(Kind::checkBox, std::move(state), View(), std::move(action));
}

View Toggle(LiveText title, Bound<bool> on) {
    return makeView<MarkNode>(Kind::checkBox, checkOf(on.get), Text(std::move(title)), [on] { on.set(!on.get()); });
}

View RadioButton(LiveText title, std::function<bool()> chosen, Action choose) {
    return makeView<MarkNode>(Kind::radioButton, checkOf(std::move(chosen)), Text(std::move(title)), std::move(choose));
}

View SwitchToggle(LiveText name, Bound<bool> on) {
    return makeView<SwitchToggleNode>(on).accessibleName(std::move(name));
}

} // namespace ui
