#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/nodes/Control.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>

namespace ui {

namespace {

/// A button keeps its width up to this; a longer title, such as one with a file's name, may be cut.
constexpr double widestRigidButton = 240;

class ButtonNode : public Control {
public:
    ButtonNode(const View& label, Action action) : Control(std::move(action)) { append(label.node()); }

private:
    Node& label() const { return *children().front(); }
    bool isFilled() const { return style_ == ButtonStyle::bordered || style_ == ButtonStyle::prominent; }

    /// Faded, white on the tint could not be read.
    bool isTinted() const { return style_ == ButtonStyle::prominent && isEnabled(); }

    void mounted() override {
        Control::mounted();
        // A plain button may hold a whole row, whose own buttons are not plain for that.
        style_ = ButtonStyle::bordered;
        for (const Node* node = this; node; node = node->parent()) {
            if (node != this && node->kind() == Kind::button) break;
            if (!node->traits.buttonStyle) continue;
            style_ = *node->traits.buttonStyle;
            break;
        }
        if (style_ != ButtonStyle::plain && !traits.lineLimit) traits.lineLimit = 1;
    }

    double sideInset() const {
        if (!isFilled()) return style_ == ButtonStyle::borderless ? 4 : 0;
        return controlSize() == ControlSize::small ? 9 : controlSize() == ControlSize::large ? 14 : 11;
    }

    Span measureWidths() override {
        Span span = label().widths().plus(2 * sideInset());
        if (style_ != ButtonStyle::plain) span.min = std::max(span.min, std::min(span.ideal, widestRigidButton));
        return span;
    }

    Span measureHeights(double width) override {
        const Span own = Node::measureHeights(width - 2 * sideInset());
        if (isFilled()) return Span::exactly(std::max(controlHeight(), own.ideal + 4));
        return style_ == ButtonStyle::borderless ? Span::exactly(std::max(22.0, own.ideal + 4)) : own;
    }

    void arrange() override {
        const Size size = label().fit({frame().width - 2 * sideInset(), frame().height});
        label().place(aligned(size, bounds(), Align::center));
    }

    std::optional<Color> contentColor() const override {
        if (style_ == ButtonStyle::prominent) return isTinted() ? Colors::white : Colors::primary;
        if (style_ == ButtonStyle::link) return tint().opacity(isPressed() ? 0.6 : 1);
        if (style_ == ButtonStyle::bordered) return inherited(&Traits::tint, Colors::primary);
        return std::nullopt;
    }

    void paintFace(QPainter& painter) override {
        const double shade = isPressed() ? 0.12 : isHovered() ? 0.05 : 0;
        if (isTinted()) {
            // The dark appearance's red is made for text, and too pale to carry a white title.
            fillRect(painter, bounds(), tint() == Colors::red ? Color::rgb(Colors::red.light) : tint(), controlRadius);
            fillRect(painter, bounds(), Colors::black.opacity(shade * 1.5), controlRadius);
        } else if (isFilled()) {
            fillRect(painter, bounds(), Colors::control, controlRadius);
            fillRect(painter, bounds(), Colors::primary.opacity(shade), controlRadius);
            strokeRect(painter, bounds(), controlOutline, controlRadius);
        } else if (style_ == ButtonStyle::borderless) {
            fillRect(painter, bounds(), Colors::primary.opacity(shade * 1.5), controlRadius);
        } else if (style_ == ButtonStyle::link && isHovered()) {
            fillRect(painter, {0, frame().height - 1, frame().width, 1}, tint().opacity(0.6));
        }
    }

    ButtonStyle style_ = ButtonStyle::bordered;
};

class MenuButtonNode final : public ButtonNode {
public:
    MenuButtonNode(const View& label, MenuItems items) : ButtonNode(label, [this, items] { open(items()); }) {}

private:
    void open(const std::vector<MenuItem>& items) {
        const Rect frame = frameInWindow();
        host()->surface().showMenu(items, {frame.x, frame.bottom() + 2});
    }

    bool key(const std::string& key) override { return Control::key(key == "Down" ? "Space" : key); }
};

} // namespace

View Button(View label, Action action) {
    return makeView<ButtonNode>(label, std::move(action));
}

View Button(LiveText title, Action action) {
    return Button(Text(std::move(title)), std::move(action));
}

View Button(LiveText title, LiveText symbol, Action action) {
    return Button(Label(std::move(title), std::move(symbol)), std::move(action));
}

View IconButton(LiveText symbol, LiveText help, Action action) {
    return Button(Symbol(std::move(symbol)), std::move(action)).borderless().secondary().help(std::move(help));
}

View MenuButton(View label, MenuItems items, bool showsChevron) {
    if (showsChevron) label = Row{.spacing = 6, .items = {label, Symbol("chevron.down", 10)}};
    return makeView<MenuButtonNode>(label, std::move(items));
}

View MenuButton(LiveText title, MenuItems items) {
    return MenuButton(Text(std::move(title)), std::move(items));
}

View ActionsMenu(MenuItems items) {
    return MenuButton(Symbol("ellipsis.circle"), std::move(items), false)
        .borderless()
        .secondary()
        .accessibleName("Actions");
}

View Disclosure(LiveText title, Builder content) {
    State<bool> open;
    const View chevron = Symbol("chevron.right", 11).secondary().rotation([open] { return open() ? 90.0 : 0.0; });
    const View header = Button(Row{.items = {chevron, Text(std::move(title)), Spacer()}}, [open] { open.toggle(); });
    header.node()->traits.expanded = Live<bool>([open] { return open(); });
    return Column{.spacing = 0,
                  .items = {header.plain().accessibleValue([open] { return open() ? "Expanded" : "Collapsed"; }),
                            Reveal(open, [content] { return content().padding({.top = 8, .leading = 19}); })}};
}

} // namespace ui
