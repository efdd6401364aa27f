#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <vector>

namespace ui {

/// Plain text, never markup. It wraps unless told to `.elide()`; on one line, a line break shows as "↵".
View Text(LiveText text);

/// A symbol of Symbols.def in the colour of the text, `size` points square, or matching the font.
View Symbol(LiveText name, double size = 0);

/// A symbol and a text.
View Label(LiveText text, LiveText symbol);

/// An image, scaled down to fit what it is offered.
View Picture(Live<Image> image);

/// Fills what it is offered. A radius of `unlimited` makes a capsule or a circle.
View Rectangle(Live<Color> color, double radius = 0);

View Button(LiveText title, Action action);
View Button(LiveText title, LiveText symbol, Action action);
View Button(View label, Action action);

/// A borderless symbol; `help` is its tooltip and its accessible name.
View IconButton(LiveText symbol, LiveText help, Action action);

/// A button that opens a menu, and shows a chevron unless told not to.
View MenuButton(LiveText title, MenuItems items);
View MenuButton(View label, MenuItems items, bool showsChevron = true);

/// The borderless "…" menu at the end of a row, named "Actions".
View ActionsMenu(MenuItems items);

enum class Check { off, on, mixed };

/// A bare box of three states. Give it an accessible name.
View CheckMark(Live<Check> state, Action action);

/// A box with a title.
View Toggle(LiveText title, Bound<bool> on);

/// A sliding switch; `name` is for screen readers only.
View SwitchToggle(LiveText name, Bound<bool> on);

enum class PickerStyle { popUp, segmented, radio };

template <class T>
struct Option {
    T value;
    LiveText title;
};

namespace detail {
View picker(PickerStyle style, const std::string& name, std::vector<LiveText> titles, Bound<int> index);
}

/// A choice among fixed options; `name` is for screen readers only.
/// `Picker<int>("Inactive after", days, {{30, "1 month"}, {90, "3 months"}})`
template <class T>
View Picker(const std::string& name, Bound<T> chosen, std::vector<Option<T>> options,
            PickerStyle style = PickerStyle::popUp) {
    std::vector<LiveText> titles;
    for (const auto& option : options)
        titles.push_back(option.title);
    auto index = [get = chosen.get, options] {
        const T value = get();
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].value == value) return static_cast<int>(i);
        return -1;
    };
    auto choose = [set = chosen.set, options](int i) { set(options[static_cast<std::size_t>(i)].value); };
    return detail::picker(style, name, std::move(titles), {index, choose});
}

/// One line of editable text, as wide as it is offered. `.plain()` leaves out the frame.
View TextField(const std::string& prompt, Bound<std::string> text);

/// A bar filled to a fraction, as wide as it is offered.
View ProgressBar(Live<double> fraction);

/// A ring filled to a fraction; it spins while there is none.
View ProgressRing(Live<std::optional<double>> fraction, double diameter, double thickness);

View Spinner(double diameter = 16);

/// A title with a chevron that unfolds the content; closed at first.
View Disclosure(LiveText title, Builder content);

} // namespace ui
