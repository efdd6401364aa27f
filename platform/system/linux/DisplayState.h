#pragma once

#include "platform/system/linux/X11Display.h"

#include <set>
#include <vector>

/// Who has which windows, and who runs the displays, at one moment.
struct DisplayState {
    /// Without panels and the desktop.
    std::vector<X11Window> windows;
    /// This session's display servers, its window manager, and the owners of its panels and desktop.
    std::set<Pid> pillars;
    /// The servers of the user's other displays.
    std::set<Pid> otherServers;
    /// Everything connected to any display.
    std::set<Pid> clients;
    /// Those connected to a display that doesn't list its windows.
    std::set<Pid> unlistedClients;
    /// Whether the X display of this session lists its windows.
    bool isListed = false;
    /// Otherwise any process may have a window.
    bool isComplete = false;
    /// The bounds of the active displays, as far as they are known.
    std::vector<ScreenRect> screens;

    static DisplayState read();

    /// The cheaper half of `read`: only what the window manager tells.
    static DisplayState readListed();

    bool mayBeUsedBy(Pid pid) const { return !isComplete || clients.contains(pid); }
    bool mayHaveWindow(Pid pid) const;
};
