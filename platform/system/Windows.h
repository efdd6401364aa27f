#pragma once

#include "platform/system/Processes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A rectangle in the space of all displays: the origin is the main display's top left corner.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const ScreenRect&) const = default;
};

/// One window of any program.
struct WindowInfo {
    Pid owner = 0;
    /// 0 for ordinary windows, 24 for the main menu, 25 for status items.
    std::int64_t layer = 0;
    ScreenRect bounds;
    bool isOnScreen = false;
    /// The owner uses a display that doesn't list its windows, so it may have one, of unknown bounds.
    bool isPresumed = false;

    bool operator==(const WindowInfo&) const = default;
};

namespace Windows {

/// The windows of all programs without the desktop's own. Empty when there are none, as without a display;
/// nothing when that can't be found out.
std::optional<std::vector<WindowInfo>> list();

/// The bounds of the active displays, as far as they are known.
std::vector<ScreenRect> displays();

/// Why a program whose windows no list shows can't be asked to close them, as the end of a sentence.
std::string whyWindowsCantBeClosed();

} // namespace Windows
