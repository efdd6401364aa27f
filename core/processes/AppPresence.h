#pragma once

#include "core/processes/MemoryConsumer.h"
#include "core/processes/WindowList.h"
#include "platform/system/RunningApps.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct AppPresence;

/// By bundle path.
using AppPresences = std::map<std::string, AppPresence>;

/// How a running app shows itself.
struct AppPresence {
    /// From most to least visible.
    enum class Kind { regular, menuBar, background };

    Kind kind = Kind::regular;
    /// Those of helper apps inside its bundle included.
    std::int64_t windows = 0;
    /// Otherwise `windows` is 0 for want of a window list.
    bool windowsKnown = true;

    static MemoryConsumer::RunningApps runningApps(const std::vector<RunningApplication>& apps = RunningApps::all());

    static AppPresences current(const std::optional<WindowCounts>& windows,
                                const std::vector<RunningApplication>& apps = RunningApps::all());

    bool operator==(const AppPresence&) const = default;
};
