#pragma once

#include "core/processes/MemoryStats.h"

#include <array>
#include <optional>
#include <string_view>

/// What the application's icon shows of memory.
enum class DockMemoryDisplay { percent, gigabytes, off };

inline constexpr std::array allDockMemoryDisplays{DockMemoryDisplay::percent, DockMemoryDisplay::gigabytes,
                                                  DockMemoryDisplay::off};

/// The word that the choice is stored as, and back.
std::string_view rawValue(DockMemoryDisplay display);
std::optional<DockMemoryDisplay> dockMemoryDisplay(std::string_view rawValue);

/// The application's icon, as the monitor and its owner reach it.
class DockTile {
public:
    virtual ~DockTile() = default;

    /// Shows the reading on the icon. Without a reading, or with the display off, the plain icon comes back.
    virtual void update(const std::optional<MemorySnapshot>& snapshot, DockMemoryDisplay display) = 0;
};
