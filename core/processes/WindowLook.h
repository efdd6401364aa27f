#pragma once

#include "core/processes/AppPresence.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BackgroundAnalyzer {

enum class WindowState { none, open, unknown };

WindowState windowState(const MemoryConsumer& consumer, const AppPresences& presence,
                        const std::optional<WindowCounts>& windows);

/// Windows that can't be looked at count as open.
bool hasWindows(const MemoryConsumer& consumer, const AppPresences& presence,
                const std::optional<WindowCounts>& windows);

} // namespace BackgroundAnalyzer

/// One reading of windows and apps, made just before acting on a program.
struct WindowLook {
    enum class Seen { none, onScreen, offScreen, unknown };

    /// On or off screen; nothing when the windows couldn't be looked at.
    std::optional<WindowCounts> windows;
    AppPresences presence;
    /// The same for the windows on screen only.
    std::optional<WindowCounts> shown;
    AppPresences shownPresence;

    static WindowLook now();

    /// What `now` makes of the system's answers.
    static WindowLook of(const std::optional<std::vector<WindowInfo>>& list, const std::vector<ScreenRect>& displays,
                         const std::vector<RunningApplication>& apps);

    Seen seen(const MemoryConsumer& consumer) const;
    Seen seen(Pid process, const std::optional<std::string>& app) const;

    /// The words for the program's windows, with "It" as the subject.
    std::optional<std::string> reason(const MemoryConsumer& consumer) const;

    /// Why a program must be left alone, without a full stop; nothing when it has no window.
    static std::optional<std::string> words(Seen seen, std::string_view subject);
};
