#include "core/processes/WindowLook.h"

#include "platform/base/Collections.h"
#include "platform/system/SystemMoment.h"
#include "platform/system/Wording.h"

#include <algorithm>
#include <span>
#include <utility>

using BackgroundAnalyzer::WindowState;

namespace {

WindowState stateOf(std::span<const Pid> pids, const std::optional<std::string>& appPath, const AppPresences& presence,
                    const std::optional<WindowCounts>& windows) {
    if (const AppPresence* app = appPath ? lookUp(presence, *appPath) : nullptr) {
        if (app->windows > 0) return WindowState::open;
        if (!app->windowsKnown) return WindowState::unknown;
    }
    if (!windows) return WindowState::unknown;
    const auto hasWindow = [&](Pid pid) { return windows->contains(pid) && windows->at(pid) > 0; };
    return std::ranges::any_of(pids, hasWindow) ? WindowState::open : WindowState::none;
}

WindowLook::Seen seenIn(const WindowLook& look, std::span<const Pid> pids, const std::optional<std::string>& appPath) {
    using Seen = WindowLook::Seen;
    const WindowState state = stateOf(pids, appPath, look.presence, look.windows);
    if (state != WindowState::open) return state == WindowState::none ? Seen::none : Seen::unknown;
    return stateOf(pids, appPath, look.shownPresence, look.shown) == WindowState::open ? Seen::onScreen
                                                                                       : Seen::offScreen;
}

} // namespace

WindowState BackgroundAnalyzer::windowState(const MemoryConsumer& consumer, const AppPresences& presence,
                                            const std::optional<WindowCounts>& windows) {
    return stateOf(consumer.pids, consumer.appPath, presence, windows);
}

bool BackgroundAnalyzer::hasWindows(const MemoryConsumer& consumer, const AppPresences& presence,
                                    const std::optional<WindowCounts>& windows) {
    return windowState(consumer, presence, windows) != WindowState::none;
}

WindowLook WindowLook::now() {
    const SystemMoment moment;
    return of(WindowList::current(), WindowList::displays(), RunningApps::all());
}

WindowLook WindowLook::of(const std::optional<std::vector<WindowInfo>>& list, const std::vector<ScreenRect>& displays,
                          const std::vector<RunningApplication>& apps) {
    const auto windows = WindowList::inUse(list, displays, false);
    const auto shown = WindowList::inUse(list, displays, true);
    return {windows, AppPresence::current(windows, apps), shown, AppPresence::current(shown, apps)};
}

WindowLook::Seen WindowLook::seen(const MemoryConsumer& consumer) const {
    return seenIn(*this, consumer.pids, consumer.appPath);
}

WindowLook::Seen WindowLook::seen(Pid process, const std::optional<std::string>& app) const {
    return seenIn(*this, {&process, 1}, app);
}

std::optional<std::string> WindowLook::reason(const MemoryConsumer& consumer) const {
    return words(seen(consumer), "It");
}

std::optional<std::string> WindowLook::words(Seen seen, std::string_view subject) {
    const std::string name(subject);
    switch (seen) {
    case Seen::none: return std::nullopt;
    case Seen::onScreen: return name + " has a window open";
    case Seen::offScreen:
        return name + Wording::local(" may have a window open that isn't on screen: minimized, on another Space, or "
                                     "one it keeps hidden; macOS doesn't say which");
    case Seen::unknown:
        if (isOneOf(subject, {"It", "it"})) return "its windows couldn't be looked at just now";
        return "the windows of " + name + " couldn't be looked at just now";
    }
    std::unreachable();
}
