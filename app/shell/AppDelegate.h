#pragma once

#include "app/model/AppHost.h"
#include "platform/base/Observed.h"
#include "platform/system/LaunchArguments.h"

class AppModel;
namespace ui {
class Window;
}

/// The windows of the application over a model, and the rules by which it quits. It knows nothing of the process
/// or the desktop, so tests and benchmarks run it as it is. It is made before its model and outlives it; in between,
/// `ui::Window::destroyAll` must come before the model goes.
class AppDelegate : public AppHost {
public:
    static constexpr const char* mainWindowID = "main";
    static constexpr const char* settingsWindowID = "settings";

    /// What lies outside the windows. Left as it is, there is no menu-bar item and quitting ends nothing.
    struct Outside {
        std::function<void(bool enabled)> updateStatusItem = [](bool) {};
        /// Whether the desktop has a place for the menu-bar item right now.
        std::function<bool()> canShowStatusItem = [] { return false; };
        /// Ends the process. Quitting calls it when everything is on disk.
        std::function<void(int status)> exit = [](int) {};
    };
    Outside outside;

    /// Applies the appearance, and opens the main window.
    void applicationDidFinishLaunching(AppModel* model, const LaunchArguments& arguments);
    AppModel* model() const { return model_; }

    /// These open the window, or bring it forward.
    /// Brings the main window forward, with the token of a second launch's turn in front; else opens it.
    ui::Window& openMainWindow(const std::string& activationToken = {});
    ui::Window& openSettings();

    /// Quits now, or when the running cleanup has ended.
    void terminate();
    int exitStatus = 0;

    void applyAppearance(AppearanceChoice choice) override;
    void updateStatusItem(bool enabled) override { outside.updateStatusItem(enabled); }
    bool canShowStatusItem() const override { return outside.canShowStatusItem(); }
    void resetIconCache(bool sampleMode) override;
    void continueTerminating() override { terminate(); }

private:
    bool applicationShouldTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const;
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void windowDidClose();

    AppModel* model_ = nullptr;
    bool hasTerminated_ = false;
};
