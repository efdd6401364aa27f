#include "core/processes/WindowList.h"

#include "platform/base/Collections.h"

#include <algorithm>
#include <cmath>

namespace WindowList {
namespace {

constexpr std::int64_t mainMenuLayer = 24;
constexpr std::int64_t statusItemLayer = 25;
constexpr double tallestMenuBar = 50;

bool isClose(double a, double b) {
    return std::abs(a - b) < 1;
}

bool isAtLeast(const ScreenRect& bounds, double size) {
    return bounds.width >= size && bounds.height >= size;
}

/// The display whose top edge the rectangle spans.
std::optional<std::size_t> displaySpanned(const ScreenRect& bounds, const std::vector<ScreenRect>& displays) {
    for (std::size_t index = 0; index < displays.size(); ++index) {
        const ScreenRect& display = displays[index];
        if (isClose(display.x, bounds.x) && isClose(display.y, bounds.y) && isClose(display.width, bounds.width))
            return index;
    }
    return std::nullopt;
}

/// Tells real windows from the strips that make up the menu bars.
struct WindowTest {
    const std::vector<ScreenRect>& displays;
    std::map<std::size_t, double> heights;

    std::optional<double> menuBarHeight(std::size_t display) const {
        if (const double* own = lookUp(heights, display)) return *own;
        if (heights.empty()) return std::nullopt;
        return std::ranges::max_element(heights, {}, &decltype(heights)::value_type::second)->second;
    }

    bool liesInMenuBar(const ScreenRect& bounds) const {
        for (std::size_t index = 0; index < displays.size(); ++index) {
            const ScreenRect& display = displays[index];
            const double barBottom = display.y + menuBarHeight(index).value_or(tallestMenuBar);
            if (bounds.x >= display.x - 1 && bounds.x + bounds.width <= display.x + display.width + 1 &&
                bounds.y >= display.y - 1 && bounds.y + bounds.height <= barBottom + 1)
                return true;
        }
        return false;
    }

    bool isHiddenMenuBar(const ScreenRect& bounds) const {
        const auto display = displaySpanned(bounds, displays);
        if (!display) return false;
        const auto height = menuBarHeight(*display);
        return height ? isClose(bounds.height, *height) : bounds.height <= tallestMenuBar;
    }

    bool isInUse(const WindowInfo& window) const {
        if (window.isPresumed) return true;
        if (!window.isOnScreen)
            return window.layer < mainMenuLayer && isAtLeast(window.bounds, 10) && !isHiddenMenuBar(window.bounds);
        return isAtLeast(window.bounds, 1) && window.layer != mainMenuLayer &&
               !(window.layer == statusItemLayer && liesInMenuBar(window.bounds));
    }
};

} // namespace

std::optional<std::vector<WindowInfo>> current() {
    return Windows::list();
}

std::vector<ScreenRect> displays() {
    return Windows::displays();
}

std::map<std::size_t, double> menuBarHeights(const std::vector<WindowInfo>& windows,
                                             const std::vector<ScreenRect>& displays) {
    std::map<std::size_t, double> heights;
    for (const WindowInfo& window : windows) {
        if (window.layer != mainMenuLayer || window.bounds.height <= 0) continue;
        if (const auto display = displaySpanned(window.bounds, displays)) heights[*display] = window.bounds.height;
    }
    return heights;
}

std::optional<WindowCounts> inUse(const std::optional<std::vector<WindowInfo>>& windows,
                                  const std::vector<ScreenRect>& displays, bool onlyOnScreen) {
    if (!windows) return std::nullopt;
    const WindowTest test{displays, menuBarHeights(*windows, displays)};
    WindowCounts counts;
    for (const WindowInfo& window : *windows)
        if ((window.isOnScreen || !onlyOnScreen) && test.isInUse(window)) ++counts[window.owner];
    return counts;
}

std::optional<WindowCounts> inUseNow() {
    return inUse(current(), displays(), false);
}

} // namespace WindowList
