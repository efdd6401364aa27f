#include "platform/ui/Layout.h"
#include "platform/ui/Lists.h"
#include "platform/ui/nodes/Animation.h"
#include "platform/ui/nodes/Layer.h"
#include "platform/ui/nodes/Life.h"
#include "platform/ui/nodes/Wrappers.h"
#include "platform/ui/qt/Accessibility.h"

namespace ui {

namespace {

template <class Field, class T>
View with(View view, Field Traits::*trait, T value) {
    view.node()->traits.*trait = std::move(value);
    return view;
}

template <class Field, class T>
View bound(View view, Field Traits::*trait, Live<T> value, void (Node::*changed)()) {
    view.node()->bind(std::move(value), view.node()->traits.*trait, changed);
    return view;
}

View withFont(View view, Font font) {
    Font& own = view.node()->traits.font;
    if (font.size != 0) own.size = font.size;
    if (font.weight != Weight::inherited) own.weight = font.weight;
    own.tabular |= font.tabular;
    own.monospaced |= font.monospaced;
    return view;
}

View presenting(View owner, Layer::Style style, Bound<bool> shown, Builder content) {
    presentWhile(*owner.node(), style, std::move(shown), std::move(content));
    return owner;
}

} // namespace

// Every modifier is written once, and compiled here for each kind of view.
#define MODIFIER                                                                                                       \
    template <class Self>                                                                                              \
    View Modifiers<Self>::

// clang-format off
MODIFIER view() const { return static_cast<const Self&>(*this); }

// Size and position.
MODIFIER padding(double all) const { return padding(all, all); }
MODIFIER padding(double horizontal, double vertical) const {
    return padding({vertical, horizontal, vertical, horizontal});
}
MODIFIER padding(Insets insets) const { return Wrappers::padding(view(), insets); }
MODIFIER frame(Frame frame) const { return Wrappers::frame(view(), frame); }
MODIFIER size(double width, double height) const { return frame({width, width, width, height, height, height}); }
MODIFIER width(double width, Align align) const {
    return frame({.minWidth = width, .maxWidth = width, .align = align});
}
MODIFIER height(double height, Align align) const {
    return frame({.minHeight = height, .maxHeight = height, .align = align});
}
MODIFIER minWidth(double width, Align align) const { return frame({.minWidth = width, .align = align}); }
MODIFIER maxWidth(double width, Align align) const { return frame({.maxWidth = width, .align = align}); }
MODIFIER fillWidth(Align align) const { return maxWidth(unlimited, align); }
MODIFIER fill(Align align) const { return frame({.maxWidth = unlimited, .maxHeight = unlimited, .align = align}); }
MODIFIER fillAvailableSpace() const { return Wrappers::exactlyOffered(view(), 160); }
MODIFIER fixedSize() const { return Wrappers::fixedSize(view()); }
MODIFIER priority(int priority) const { return with(view(), &Traits::priority, priority); }

// Decoration.
MODIFIER background(Live<Color> color, double radius) const {
    return Wrappers::background(view(), std::move(color), radius);
}
MODIFIER border(Live<Color> color, double radius, double width) const {
    return Wrappers::border(view(), std::move(color), radius, width);
}
MODIFIER shadow(double radius) const { return Wrappers::shadow(view(), radius); }
MODIFIER overlay(View above, Align align) const { return Wrappers::overlay(view(), above, align); }
MODIFIER clipped(double radius) const { return Wrappers::clip(view(), radius); }
MODIFIER opacity(Live<double> opacity) const { return Wrappers::opacity(view(), std::move(opacity)); }
MODIFIER rotation(Live<double> degrees) const { return Wrappers::rotation(view(), std::move(degrees)); }
MODIFIER hoverHighlight(double radius) const { return Wrappers::hoverHighlight(view(), radius); }
MODIFIER shown(Live<bool> shown) const {
    return bound(makeView<Node>(view()), &Traits::hidden, Live<bool>([shown] { return !shown(); }), &Node::invalidate);
}

// Style.
MODIFIER font(Font font) const { return withFont(view(), font); }
MODIFIER headline() const { return font(Fonts::headline); }
MODIFIER callout() const { return font(Fonts::callout); }
MODIFIER caption() const { return font(Fonts::caption); }
MODIFIER medium() const { return font({.weight = Weight::medium}); }
MODIFIER semibold() const { return font({.weight = Weight::semibold}); }
MODIFIER bold() const { return font({.weight = Weight::bold}); }
MODIFIER tabular() const { return font({.tabular = true}); }
MODIFIER monospaced() const { return font({.monospaced = true}); }
MODIFIER color(Live<Color> color) const { return bound(view(), &Traits::color, std::move(color), &Node::repaint); }
MODIFIER secondary() const { return color(Colors::secondary); }
MODIFIER tertiary() const { return color(Colors::tertiary); }
MODIFIER lineLimit(Live<int> lines) const {
    return bound(view(), &Traits::lineLimit, std::move(lines), &Node::invalidateSubtree);
}
MODIFIER elide(Elide where) const {
    const View elided = with(view(), &Traits::elide, where);
    return elided.node()->traits.lineLimit ? elided : elided.lineLimit(1);
}
MODIFIER textAlign(Align align) const { return with(view(), &Traits::textAlign, align); }
MODIFIER selectable() const { return with(view(), &Traits::selectable, true); }
MODIFIER tint(Color color) const { return with(view(), &Traits::tint, color); }
MODIFIER buttonStyle(ButtonStyle style) const { return with(view(), &Traits::buttonStyle, style); }
MODIFIER prominent() const { return buttonStyle(ButtonStyle::prominent); }
MODIFIER borderless() const { return buttonStyle(ButtonStyle::borderless); }
MODIFIER link() const { return buttonStyle(ButtonStyle::link); }
MODIFIER plain() const { return buttonStyle(ButtonStyle::plain); }
MODIFIER small() const { return with(view(), &Traits::controlSize, ControlSize::small); }
MODIFIER large() const { return with(view(), &Traits::controlSize, ControlSize::large); }
MODIFIER disabled(Live<bool> disabled) const {
    return bound(makeView<Node>(view()), &Traits::disabled, std::move(disabled), &Node::repaint);
}

// Input.
MODIFIER onTap(Action action) const { return onTapAt([action](Point) { action(); }); }
MODIFIER onTapAt(std::function<void(Point)> action) const {
    return Wrappers::input(view(), {.tap = std::move(action)});
}
MODIFIER onDoubleTap(Action action) const { return Wrappers::input(view(), {.doubleTap = std::move(action)}); }
MODIFIER onHover(std::function<void(bool)> action) const {
    return onPointer([action, isInside = false](std::optional<Point> point) mutable {
        if (std::exchange(isInside, point.has_value()) != point.has_value()) action(isInside);
    });
}
MODIFIER onPointer(std::function<void(std::optional<Point>)> action) const {
    return Wrappers::input(view(), {.pointer = std::move(action)});
}
MODIFIER contextMenu(MenuItems items) const { return Wrappers::input(view(), {.menu = std::move(items)}); }
MODIFIER ignoresPointer() const { return with(view(), &Traits::ignoresPointer, true); }
MODIFIER modal() const { return with(view(), &Traits::modal, true); }
MODIFIER onKey(const std::string& key, Action action) const {
    return Wrappers::input(view(), {.key = key, .keyAction = std::move(action)});
}
MODIFIER focusable() const { return Wrappers::input(view(), {.focusable = true}); }
MODIFIER onFocus(std::function<void(bool)> action) const { return Wrappers::focusReader(view(), std::move(action)); }
MODIFIER autofocus() const { return with(view(), &Traits::autofocus, true); }
MODIFIER shortcut(const std::string& key) const {
    const View inner = view();
    // A node has one shortcut, so a second one goes on a wrapper.
    return with(inner.node()->traits.shortcut.empty() ? inner : Overlay{.items = {inner}}, &Traits::shortcut, key);
}
MODIFIER defaultAction() const { return shortcut("Return"); }
MODIFIER cancelAction() const { return shortcut("Escape"); }

// Tooltips and screen readers.
MODIFIER help(LiveText text) const { return with(view(), &Traits::help, std::move(text)); }
MODIFIER accessibleName(LiveText name) const { return with(view(), &Traits::name, std::move(name)); }
MODIFIER accessibleValue(LiveText value) const { return with(view(), &Traits::value, std::move(value)); }
MODIFIER accessibleGroup(LiveText name) const {
    const View group = Wrappers::padding(view(), {});
    group.node()->traits.name = std::move(name);
    group.node()->traits.group = true;
    return group;
}
MODIFIER accessibleSelected(Live<bool> selected) const {
    return with(view(), &Traits::selected, std::move(selected));
}
MODIFIER accessibleHint(LiveText hint) const { return with(view(), &Traits::hint, std::move(hint)); }
MODIFIER accessibleExpanded(Live<bool> expanded) const {
    return with(view(), &Traits::expanded, std::move(expanded));
}
MODIFIER announcing(LiveText text) const {
    const View owner = view();
    Node* node = owner.node().get();
    // What it said as it appeared is no news.
    node->follow([node, text = std::move(text), last = std::make_shared<std::optional<std::string>>()] {
        // Without a screen reader nothing is said, and nothing is worked out to say.
        if (!isScreenReaderOn()) return last->reset();
        std::string now = text();
        if (*last && **last != now && !now.empty()) announce(*node, now);
        *last = std::move(now);
    });
    return owner;
}

// Presentations.
MODIFIER sheet(Bound<bool> shown, Builder content) const {
    return presenting(view(), Layer::Style::sheet, std::move(shown), std::move(content));
}
MODIFIER popover(Bound<bool> shown, Builder content) const {
    return presenting(view(), Layer::Style::popover, std::move(shown), std::move(content));
}
MODIFIER dialog(Bound<bool> shown, std::function<Dialog()> dialog) const {
    const View owner = view();
    presentDialogWhile(*owner.node(), std::move(shown), std::move(dialog));
    return owner;
}

// Life.
MODIFIER onAppear(Action action) const { return Life::onAppear(view(), std::move(action)); }
MODIFIER onDisappear(Action action) const { return Life::onDisappear(view(), std::move(action)); }
MODIFIER onSize(std::function<void(Size)> action) const { return Wrappers::sizeReader(view(), std::move(action)); }
MODIFIER every(double seconds, Action action) const {
    auto ticker = std::make_shared<Ticker>();
    ticker->start(seconds, std::move(action));
    return keep(ticker);
}
MODIFIER keep(std::shared_ptr<void> object) const {
    const View owner = view();
    owner.node()->keep(std::move(object));
    return owner;
}
MODIFIER effect(Action action) const {
    const View owner = view();
    owner.node()->follow(std::move(action));
    return owner;
}
MODIFIER whenever(std::function<bool()> changed, Action action) const {
    return effect([changed, action] {
        if (changed()) untracked(action);
    });
}
MODIFIER taskWhenever(std::function<bool()> changed, std::function<BackgroundWork()> prepare) const {
    return whenever(std::move(changed), Life::restartable(std::move(prepare)));
}
// clang-format on

template struct Modifiers<View>;
template struct Modifiers<Row>;
template struct Modifiers<Column>;
template struct Modifiers<Overlay>;
template struct Modifiers<Grid>;
template struct Modifiers<Flow>;
template struct Modifiers<List>;
template struct Modifiers<Table>;

} // namespace ui
