#pragma once

#include "platform/system/Windows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct xcb_connection_t;

/// A window that the window manager manages.
struct X11Window {
    std::uint32_t id = 0;
    WindowInfo info;
    /// The instance and the class name, in lower case.
    std::vector<std::string> classNames;
    /// A panel or the desktop itself.
    bool isDesktopPart = false;
};

/// A connection of our own to the X display that DISPLAY names, for looking at other programs' windows.
class X11Display {
public:
    struct Listing {
        /// 0 when unknown.
        Pid windowManager = 0;
        std::vector<X11Window> windows;
    };

    static std::optional<X11Display> connect();

    /// The end of the name of the display's socket ("/.X11-unix/X0"); nothing for a display across the network.
    static std::optional<std::string> socketSuffix();

    /// Nothing when no window manager keeps a list of the windows.
    std::optional<Listing> listing() const;

    ScreenRect bounds() const { return screen_; }

    /// Does what the windows' close buttons do. Dialogs are left to their main windows, and a window that takes no
    /// such request is never closed by force. Returns whether any window was asked.
    bool askToClose(const std::vector<std::uint32_t>& windows) const;

private:
    X11Display() = default;

    std::uint32_t windowManagerCheck(std::uint32_t window) const;
    std::vector<X11Window> describe(std::span<const std::uint32_t> windows) const;

    std::shared_ptr<xcb_connection_t> connection_;
    std::uint32_t root_ = 0;
    ScreenRect screen_;
    bool knowsOwners_ = false;
    std::vector<std::uint32_t> atoms_;
};
