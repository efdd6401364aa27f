#pragma once

#include "platform/base/Scheduler.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/NotificationCenter.h"
#include "platform/desktop/Tray.h"
#include "platform/desktop/Workspace.h"

#include <memory>
#include <optional>

/// The services of the desktop that the user is logged in to, for the main thread. It is made after the
/// application's event loop and goes before it. Nothing is contacted until it is used, and nothing waited for.
class Desktop {
public:
    /// The name by which the desktop knows the application's entry and its icon.
    static constexpr const char* applicationID = "sorrelwick";
    static constexpr const char* applicationName = "Sorrelwick";

    explicit Desktop(Scheduler& scheduler);
    ~Desktop();

    Workspace& workspace();
    NotificationCenter& notifications();
    LoginItem& loginItem();
    Tray& tray();

    /// Tells whether the desktop prefers dark, soon and after every change; none when it has no preference. The
    /// settings portal's colour scheme comes first; where it states none, the theme of the X settings manager, else
    /// that of GTK's settings file.
    void watchColorScheme(std::function<void(std::optional<bool> dark)> handler);

    /// Runs the handler each time the computer is about to sleep. Sleep waits a few seconds for it to return.
    void watchSleep(Job handler);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
