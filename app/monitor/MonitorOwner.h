#pragma once

#include "app/monitor/DockTile.h"

#include <optional>
#include <string>

/// What the memory monitor needs of the application that owns it.
class MonitorOwner {
public:
    virtual ~MonitorOwner() = default;

    /// Whether actions must only be logged.
    virtual bool isInTestMode() const = 0;
    virtual bool runsSelfTest() const = 0;
    virtual DockMemoryDisplay chosenDockDisplay() const = 0;

    virtual void logTest(std::string action, std::string detail, std::optional<std::string> problem) = 0;
    /// Tells the user of a failure in the main window's alert.
    virtual void showError(std::string message) = 0;
    /// Selects the Memory screen, opens the main window and brings the application forward.
    virtual void openMemoryScreen() = 0;
};
