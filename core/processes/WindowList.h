#pragma once

#include "platform/system/Windows.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

/// How many windows each process has in use. A process without any has no entry.
using WindowCounts = std::map<Pid, std::int64_t>;

namespace WindowList {

/// The windows of all programs; nothing when they can't be looked at.
std::optional<std::vector<WindowInfo>> current();

std::vector<ScreenRect> displays();

/// The height of the menu bar, by index of each display that shows one.
std::map<std::size_t, double> menuBarHeights(const std::vector<WindowInfo>& windows,
                                             const std::vector<ScreenRect>& displays);

/// Counts the real windows, leaving out menu bars, status items and specks. Nothing when there is no list.
std::optional<WindowCounts> inUse(const std::optional<std::vector<WindowInfo>>& windows,
                                  const std::vector<ScreenRect>& displays, bool onlyOnScreen);

/// The windows in use right now, on or off screen.
std::optional<WindowCounts> inUseNow();

} // namespace WindowList
