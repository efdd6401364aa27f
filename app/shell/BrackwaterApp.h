#pragma once

#include "app/model/AppModel.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/DockTileController.h"
#include "app/shell/StatusItemController.h"
#include "platform/desktop/Desktop.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/Preferences.h"
#include "platform/ui/Application.h"

/// The running program: the model and its windows, joined to the process and the desktop.
class BrackwaterApp {
public:
    /// Whether this process may become the application: it needs a display, unless it only takes screenshots, and
    /// must be the only one. Otherwise it has said why, or has brought the other one forward, and gets its exit status.
    static std::expected<InstanceLock, int> claim(const LaunchArguments& arguments);

    /// Opens the main window.
    /// The application works on the files of `home`.
    BrackwaterApp(const LaunchArguments& arguments, InstanceLock lock, UserHome home);

    AppDelegate& delegate() { return delegate_; }

    /// Runs until the application quits, and ends the process.
    [[noreturn]] void run();

private:
    void joinProcess();
    void joinDesktop();

    InstanceLock lock_;
    const UserHome home_;
    ui::Application application_;
    Desktop desktop_;
    DockTileController dockTile_;
    Preferences preferences_;
    AppDelegate delegate_;
    AppModel model_;
    StatusItemController statusItem_;
};
