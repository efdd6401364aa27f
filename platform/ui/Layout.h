#pragma once

#include "platform/ui/View.h"

#include <vector>

namespace ui {

/// Items side by side. Short of room, the widest give way first; spare room is shared by those that can grow.
struct Row : Modifiers<Row> {
    double spacing = 8;
    Align align = Align::center;
    std::vector<View> items;

    operator View() const;
};

/// Items one below the other.
struct Column : Modifiers<Column> {
    double spacing = 8;
    Align align = Align::leading;
    std::vector<View> items;

    operator View() const;
};

/// Items on top of one another, the last uppermost.
struct Overlay : Modifiers<Overlay> {
    Align align = Align::center;
    std::vector<View> items;

    operator View() const;
};

/// Items in equal columns, row by row: `columns` of them, or as many as fit at `minColumnWidth`.
struct Grid : Modifiers<Grid> {
    int columns = 0;
    double minColumnWidth = 150;
    double spacing = 12;
    double rowSpacing = 12;
    Align align = Align::topLeading;
    std::vector<View> items;

    operator View() const;
};

/// Items at their ideal size, wrapping like words.
struct Flow : Modifiers<Flow> {
    double spacing = 8;
    double rowSpacing = 8;
    std::vector<View> items;
    bool centersRows = false; ///< Otherwise each row begins at the leading edge.

    operator View() const;
};

/// Takes the spare room of its row or column.
View Spacer(double minimum = 0);

/// A hairline across a column, or down a row.
View Divider();

struct ScrollOptions {
    bool fillsHeight = false; ///< Offers short content the whole height, so that it can centre itself.
};

/// Scrolls its content vertically. Ideally it is as high as its content, so `.frame({.maxHeight = 180})` in a sheet
/// grows up to that and then scrolls.
View Scroll(View content, ScrollOptions options = {});

/// Shows `then` or `otherwise`, made afresh when the condition turns. Getters inside may rely on the condition.
/// Like `Switch` and `ForEach`, it hands its content straight to the enclosing row, column, grid or flow.
View If(Live<bool> condition, Builder then, Builder otherwise = {});

/// Unfolds its content, with an animation, while `open`. While closed, nothing of it exists.
View Reveal(Live<bool> open, Builder content);

namespace detail {
View rebuilding(std::function<bool()> changed, Builder content);
}

/// Shows `content(key)`, made afresh whenever the result of `key()` has changed.
template <class Key, class Content>
View Switch(Key key, Content content) {
    using Result = std::remove_cvref_t<std::invoke_result_t<Key&>>;
    auto last = std::make_shared<std::optional<Result>>();
    auto changed = [key = std::move(key), last] {
        Result now = key();
        if (*last && **last == now) return false;
        last->emplace(std::move(now));
        return true;
    };
    return detail::rebuilding(std::move(changed), [content, last]() -> View { return content(**last); });
}

/// Shows `content(value)` while the getter's optional or pointer holds one, made afresh when that changes.
template <class Getter, class Content>
View IfLet(Getter getter, Content content) {
    return Switch(std::move(getter), [content](const auto& value) { return value ? View(content(*value)) : View(); });
}

} // namespace ui
