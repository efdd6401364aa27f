#include "app/shell/AppDelegate.h"

#include "app/components/IconCache.h"
#include "app/model/AppModel.h"
#include "app/shell/Commands.h"
#include "app/shell/RootView.h"
#include "app/shell/SettingsView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

Window* bringForward(const std::string& id, const std::string& activationToken = {}) {
    Window* window = Window::find(id);
    if (window) window->bringForward(activationToken);
    return window;
}

View whenActivated(const View& view, Action action) {
    const auto isActive = [] { return Application::shared().isActive(); };
    return view.onChange(isActive, [=] {
        if (isActive()) action();
    });
}

} // namespace

void AppDelegate::applicationDidFinishLaunching(AppModel* model, const LaunchArguments& arguments) {
    model_ = model;
    hasTerminated_ = false;
    if (arguments.has("--dark"))
        applyAppearance(AppearanceChoice::dark);
    else
        applyAppearance(arguments.has("--light") ? AppearanceChoice::light : model->appearance());
    openMainWindow();
    model->connectMenuBar([this] { openMainWindow(); });
}

Window& AppDelegate::openMainWindow(const std::string& activationToken) {
    if (Window* open = bringForward(mainWindowID, activationToken)) return *open;
    model_->windowShown();
    model_->memory.setWindowOpen(true);
    const Action settings = [this] { openSettings(); };
    const WindowOptions options{
        .id = mainWindowID,
        .title = "Sorrelwick",
        .size = {1180, 780},
        // Half of a 1920-wide screen, as tiling and snapping give, with room for a frame.
        .minimumSize = {940, 640},
        .menus = [=, this] { return Commands::menuBar(model_, settings, [this] { terminate(); }); },
        .onClosed =
            [this] {
                model_->windowClosed();
                windowDidClose();
            },
    };
    Window& window = Window::open(
        options, [&] { return whenActivated(RootView(model_, settings), [this] { applicationDidBecomeActive(); }); });
    if (!activationToken.empty()) window.bringForward(activationToken);
    return window;
}

Window& AppDelegate::openSettings() {
    if (Window* open = bringForward(settingsWindowID)) return *open;
    model_->memory.setWindowOpen(true);
    const WindowOptions options{
        .id = settingsWindowID, .title = "Settings", .size = {880, 0}, .onClosed = [this] { windowDidClose(); }};
    // It has no menu bar to take these keys.
    return Window::open(options, [this] {
        return SettingsView(model_)
            .autofocus()
            .onKey("Escape",
                   [] {
                       if (Window* window = Window::find(settingsWindowID)) window->close();
                   })
            .onKey("Ctrl+Q", [this] { terminate(); });
    });
}

void AppDelegate::windowDidClose() {
    if (Window::find(mainWindowID) || Window::find(settingsWindowID)) return;
    model_->memory.setWindowOpen(false);
    if (!applicationShouldTerminateAfterLastWindowClosed()) return;
    if (outside.canShowStatusItem()) return terminate();
    model_->memory.sayLimitsGoUnwatched([this] { terminate(); });
}

void AppDelegate::applicationDidBecomeActive() {
    model_->refreshVolumes();
    model_->refreshPlaces();
    model_->memory.applicationDidBecomeActive();
}

void AppDelegate::terminate() {
    if (!applicationShouldTerminate() || std::exchange(hasTerminated_, true)) return;
    applicationWillTerminate();
    outside.exit(exitStatus);
}

bool AppDelegate::applicationShouldTerminate() {
    if (!model_ || !model_->cleaning()) return true;
    model_->terminateWhenIdle = true;
    return false;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const {
    return !model_->keepInMenuBar() || !outside.canShowStatusItem();
}

void AppDelegate::applicationWillTerminate() {
    if (!model_) return;
    model_->flushHistory();
    model_->memory.applicationWillTerminate();
}

void AppDelegate::applyAppearance(AppearanceChoice choice) {
    Application::shared().setAppearance(choice == AppearanceChoice::system  ? Appearance::system
                                        : choice == AppearanceChoice::light ? Appearance::light
                                                                            : Appearance::dark);
}

void AppDelegate::resetIconCache(bool sampleMode) {
    IconCache::reset(sampleMode);
}
