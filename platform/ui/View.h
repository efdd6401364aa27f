#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Live.h"
#include "platform/ui/Menu.h"

#include <optional>
#include <stop_token>

namespace ui {

class Node;
class View;

/// Makes a view when it is needed. What it reads is not followed: only getters are.
using Builder = std::function<View()>;

/// Bounds for a view's size. With a maximum the view takes what it is offered up to that; with only a minimum it
/// keeps its own size, but no less.
struct Frame {
    std::optional<double> minWidth;
    std::optional<double> idealWidth;
    std::optional<double> maxWidth;
    std::optional<double> minHeight;
    std::optional<double> idealHeight;
    std::optional<double> maxHeight;
    Align align = Align::center;
};

enum class ButtonStyle {
    bordered,
    prominent,  ///< Filled with the tint.
    borderless, ///< The bare label, with a highlight under the pointer.
    link,
    plain, ///< Exactly the label: makes any view a button that Tab reaches.
};

enum class ControlSize { small, regular, large };

/// Work for a background thread, which returns what is then to be done on the main thread.
using BackgroundWork = std::function<Action(std::stop_token)>;

/// What can be said of any view. Modifiers apply from the inside out: `.padding(8).background(c)` colours the padding.
template <class Self>
struct Modifiers {
    // Size and position.
    View padding(double all) const;
    View padding(double horizontal, double vertical) const;
    View padding(Insets insets) const;
    View frame(Frame frame) const;
    View size(double width, double height) const;
    View width(double width, Align align = Align::center) const;
    View height(double height, Align align = Align::center) const;
    View minWidth(double width, Align align = Align::center) const;
    View maxWidth(double width, Align align = Align::leading) const;
    View fillWidth(Align align = Align::leading) const;
    View fill(Align align = Align::center) const;
    /// Takes exactly the room offered, whatever the view prefers, but at least 160 points of height.
    View fillAvailableSpace() const;
    /// Keeps the ideal size: neither squeezed nor stretched.
    View fixedSize() const;
    /// In a row or column, higher priorities get their room first. The default is 0; spacers come last.
    View priority(int priority) const;

    // Decoration. A radius of `unlimited` makes a capsule.
    View background(Live<Color> color, double radius = 0) const;
    View border(Live<Color> color, double radius = 0, double width = 1) const;
    View shadow(double radius) const; ///< Under a floating panel with this corner radius.
    View overlay(View above, Align align = Align::center) const;
    View clipped(double radius = 0) const;
    View opacity(Live<double> opacity) const;
    View rotation(Live<double> degrees) const; ///< Changes are animated.
    View hoverHighlight(double radius = 0) const;
    /// While false, the view takes no room and no input, but stays alive.
    View shown(Live<bool> shown) const;

    // Style, inherited by everything inside; the innermost wins.
    View font(Font font) const;
    View headline() const;
    View callout() const;
    View caption() const;
    View medium() const;
    View semibold() const;
    View bold() const;
    View tabular() const;
    View monospaced() const;
    View color(Live<Color> color) const;
    View secondary() const;
    View tertiary() const;
    View lineLimit(Live<int> lines) const; ///< 0, the default, wraps without limit.
    View elide(Elide where = Tail) const;  ///< One line, cut short where it must be.
    View textAlign(Align align) const;
    View selectable() const;
    View tint(Color color) const;
    View buttonStyle(ButtonStyle style) const;
    View prominent() const;
    View borderless() const;
    View link() const;
    View plain() const;
    View small() const;
    View large() const;
    View disabled(Live<bool> disabled) const;

    // Input. The innermost view that takes a click swallows it.
    View onTap(Action action) const;
    View onTapAt(std::function<void(Point)> action) const;
    View onDoubleTap(Action action) const;
    View onHover(std::function<void(bool)> action) const;
    /// Follows the pointer in the view's own coordinates; none when it leaves.
    View onPointer(std::function<void(std::optional<Point>)> action) const;
    View contextMenu(MenuItems items) const;
    View ignoresPointer() const;
    /// Keeps pointer and keyboard from everything else in the window while the view is shown; for overlays.
    View modal() const;
    /// Takes a key such as "Space", "Down" or "Ctrl+Up" while the focus is on or inside the view.
    View onKey(const std::string& key, Action action) const;
    View focusable() const;
    View autofocus() const;
    /// Tells when the focus enters or leaves the view.
    View onFocus(std::function<void(bool)> action) const;
    /// Presses this button (or focuses this field) for a key that the focused view does not take.
    View shortcut(const std::string& key) const;
    View defaultAction() const; ///< Return.
    View cancelAction() const;  ///< Escape.

    // Tooltips and screen readers.
    View help(LiveText text) const;
    View accessibleName(LiveText name) const;
    View accessibleValue(LiveText value) const;
    View accessibleHint(LiveText hint) const;
    /// Gathers what is inside under a name, such as a screen's, which a screen reader says on entering it.
    View accessibleGroup(LiveText name) const;
    /// Tells a screen reader that this is one of several to choose from, and whether it is the chosen one.
    View accessibleSelected(Live<bool> selected) const;
    /// Tells a screen reader that this opens and closes something, and whether that is open.
    View accessibleExpanded(Live<bool> expanded) const;
    /// Has a screen reader say the text each time it changes, where the focus is and without moving it: what an
    /// action did.
    View announcing(LiveText text) const;

    // Presentations: shown while the value is true; when the user closes one, the value is set to false.
    View sheet(Bound<bool> shown, Builder content) const;
    View popover(Bound<bool> shown, Builder content) const;
    View dialog(Bound<bool> shown, std::function<Dialog()> dialog) const;

    // Life. All of these end with the view.
    View onAppear(Action action) const;
    View onDisappear(Action action) const;
    View onSize(std::function<void(Size)> action) const;
    View every(double seconds, Action action) const;
    /// Keeps an object, such as a subscription or a task scope, alive.
    View keep(std::shared_ptr<void> object) const;
    /// Runs now, and again whenever an observed value it read has changed.
    View effect(Action action) const;

    /// Runs `action()` whenever the result of `key()` has changed, and at the start too if `initially`.
    template <class Key>
    View onChange(Key key, Action action, bool initially = false) const;

    /// Background work, started now and again whenever the result of `key()` has changed. `prepare()` gathers values
    /// on the main thread and returns the work; `work(std::stop_token)` runs in the background and must capture only
    /// values; `done(result)` runs on the main thread, unless newer work has started or the view is gone.
    template <class Key, class Prepare, class Done>
    View task(Key key, Prepare prepare, Done done) const;

private:
    View view() const;
    View whenever(std::function<bool()> changed, Action action) const;
    View taskWhenever(std::function<bool()> changed, std::function<BackgroundWork()> prepare) const;
};

/// A handle to a live piece of the interface. It goes into one place; to show the same thing twice, make it twice.
/// `View()` is nothing: it takes no room, no spacing, and neither does its padding.
class View : public Modifiers<View> {
public:
    View();
    explicit View(std::shared_ptr<Node> node) : node_(std::move(node)) {}

    const std::shared_ptr<Node>& node() const { return node_; }

private:
    std::shared_ptr<Node> node_;
};

namespace detail {

/// Answers whether `key()` differs from what it was at the last call.
template <class Key>
std::function<bool()> changeOf(Key key, bool initially) {
    using Result = std::remove_cvref_t<std::invoke_result_t<Key&>>;
    return [key = std::move(key), initially, last = std::optional<Result>()]() mutable {
        Result now = key();
        const bool changed = last ? !(*last == now) : initially;
        last.emplace(std::move(now));
        return changed;
    };
}

} // namespace detail

template <class Self>
template <class Key>
View Modifiers<Self>::onChange(Key key, Action action, bool initially) const {
    return whenever(detail::changeOf(std::move(key), initially), std::move(action));
}

template <class Self>
template <class Key, class Prepare, class Done>
View Modifiers<Self>::task(Key key, Prepare prepare, Done done) const {
    // Held weakly by the work, so that what `done` captures is never destroyed on another thread.
    auto finish = std::make_shared<Done>(std::move(done));
    return taskWhenever(detail::changeOf(std::move(key), true), [prepare, finish]() -> BackgroundWork {
        return [work = prepare(), weak = std::weak_ptr(finish)](std::stop_token stop) mutable -> Action {
            auto result = std::make_shared<decltype(work(stop))>(work(stop));
            return [weak, result] {
                if (auto alive = weak.lock()) (*alive)(std::move(*result));
            };
        };
    });
}

} // namespace ui
