#include "app/monitor/DockTile.h"

std::string_view rawValue(DockMemoryDisplay display) {
    constexpr std::string_view words[] = {"percent", "gigabytes", "off"};
    return words[static_cast<std::size_t>(display)];
}

std::optional<DockMemoryDisplay> dockMemoryDisplay(std::string_view word) {
    for (const DockMemoryDisplay display : allDockMemoryDisplays)
        if (rawValue(display) == word) return display;
    return std::nullopt;
}
