#include "platform/system/Windows.h"

#include "platform/system/linux/DisplaySockets.h"
#include "platform/system/linux/SessionSurvey.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool isOwnXDisplay(const std::string& socket) {
    const auto suffix = X11Display::socketSuffix();
    return suffix && socket.ends_with(*suffix);
}

void add(const DisplaySockets::Holder& holder, DisplayState& state) {
    const bool isOwnX = isOwnXDisplay(holder.display);
    if (holder.isServer) {
        const bool isOwn = isOwnX || holder.display == DisplaySockets::ownWaylandSocket();
        (isOwn ? state.pillars : state.otherServers).insert(holder.pid);
        return;
    }
    state.clients.insert(holder.pid);
    if (!isOwnX || !state.isListed) state.unlistedClients.insert(holder.pid);
}

} // namespace

DisplayState DisplayState::readListed() {
    DisplayState state;
    const auto display = X11Display::connect();
    if (display) state.screens.push_back(display->bounds());
    auto listing = display ? display->listing() : std::nullopt;
    if (!listing) return state;

    state.isListed = true;
    state.pillars.insert(listing->windowManager);
    for (X11Window& window : listing->windows) {
        state.clients.insert(window.info.owner);
        if (window.isDesktopPart)
            state.pillars.insert(window.info.owner);
        else
            state.windows.push_back(std::move(window));
    }
    return state;
}

DisplayState DisplayState::read() {
    // Read first, while our own connection to the display is not among the sockets.
    const auto holders = DisplaySockets::holders();
    DisplayState state = readListed();
    for (const auto& holder : holders.value_or(std::vector<DisplaySockets::Holder>()))
        add(holder, state);

    const char* xName = std::getenv("DISPLAY");
    const bool hasUnlistedX = xName && *xName && !state.isListed;
    const bool hasUnlistedDisplay = hasUnlistedX || DisplaySockets::ownWaylandSocket();
    if (hasUnlistedDisplay) {
        for (const auto& client : DisplaySockets::isolatedClients())
            add(client, state);
    }
    // The sockets stand in for a missing list, but not for a display across the network.
    const bool hasUnlistedRemote = hasUnlistedX && !X11Display::socketSuffix();
    state.isComplete = !hasUnlistedDisplay || (holders && !hasUnlistedRemote);
    return state;
}

bool DisplayState::mayHaveWindow(Pid pid) const {
    return !isComplete || unlistedClients.contains(pid) ||
           std::ranges::any_of(windows, [&](const X11Window& window) { return window.info.owner == pid; });
}

std::optional<std::vector<WindowInfo>> Windows::list() {
    const auto moment = SessionMoment::take();
    const DisplayState& state = moment->survey.displays();
    if (!state.isComplete) return std::nullopt;
    std::vector<WindowInfo> windows;
    for (const X11Window& window : state.windows)
        windows.push_back(window.info);
    for (const Pid client : state.unlistedClients)
        windows.push_back({.owner = client, .isPresumed = true});
    return windows;
}

std::string Windows::whyWindowsCantBeClosed() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland ? "this Wayland session doesn't let one program close another's windows"
                               : "this display doesn't let one program close another's windows";
}

std::vector<ScreenRect> Windows::displays() {
    if (const auto moment = SessionMoment::ifShared()) return moment->survey.displays().screens;
    const auto display = X11Display::connect();
    return display ? std::vector{display->bounds()} : std::vector<ScreenRect>();
}
