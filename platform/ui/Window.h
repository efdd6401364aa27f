#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <vector>

namespace ui {

class Host;

struct WindowOptions {
    std::string id;
    std::string title;
    Size size;        ///< A width or height of 0 follows the content.
    Size minimumSize; ///< Without one, the user can't resize the window.
    /// The menu bar: every item is a menu. It is asked again when an observed value it read has changed.
    MenuItems menus;
    /// Makes it a frameless panel near this point of the screen, which closes on a click elsewhere.
    std::optional<Point> popUpAt;
    /// Asked when the user closes the window; false keeps it open.
    std::function<bool()> shouldClose;
    Action onClosed;
};

/// A scrolling view of a window, for those who drive it from outside. The figures are those of the moment.
struct Scroller {
    double visibleHeight = 0;
    double contentHeight = 0;
    double offset = 0;
    std::function<void(double offset)> scrollTo;
};

/// A window. The application owns it, and destroys it and its views soon after it was closed.
class Window {
public:
    static Window& open(WindowOptions options, const Builder& content);
    /// The open windows, in the order they were made.
    static std::vector<Window*> all();
    static Window* find(const std::string& id);
    /// Destroys every window and its views at once, without asking or telling; do so before their models go.
    static void destroyAll();

    ~Window();

    const std::string& id() const;
    const std::string& title() const;
    Size size() const;
    void resize(Size size);
    /// Asks the desktop to raise and focus it. A desktop that keeps programs from stealing the focus lets it with the
    /// token it gave the program that asks for this (XDG activation); on X11, the request alone.
    void bringForward(const std::string& activationToken = {});
    void close();

    bool hasSheet() const;
    /// Closes the sheet as Escape would.
    void dismissSheet();

    /// The window as it looks now, with its menu bar, sheet and dialogs.
    Image capture();
    /// The sheet alone; empty when there is none.
    Image captureSheet();
    /// The scrolling views, each before those inside it.
    std::vector<Scroller> scrollers();

    Host& host() const;

private:
    class Frame;

    explicit Window(WindowOptions options);

    std::unique_ptr<Frame> frame_;
};

} // namespace ui
