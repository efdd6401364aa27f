#include "app/shell/BrackwaterApp.h"

#include "platform/system/QuitSignals.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool takesScreenshots(const LaunchArguments& arguments) {
    return arguments.valueAfter("--snapshot").has_value();
}

std::unexpected<int> refuse(std::string_view why) {
    fmt::print(stderr, "{}\n", why);
    return std::unexpected(EXIT_FAILURE);
}

/// Background work may still be running, so nothing is destroyed under it, not even what is static.
[[noreturn]] void leaveProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

std::expected<InstanceLock, int> BrackwaterApp::claim(const LaunchArguments& arguments) {
    if (!takesScreenshots(arguments) && !ui::Application::hasDisplay())
        return refuse("Sorrelwick needs a display to show its window, and there is none.");

    const std::string folder = AppModel::historyFolder(arguments);
    auto lock = InstanceLock::acquire(folder);
    if (lock) return std::move(*lock);
    if (!lock.error().isHeld) {
        // Whatever holds the History's folder now, if anything, may be running a cleanup: it is left to finish it.
        InstanceLock::knock(folder);
        return refuse(fmt::format("Sorrelwick can't tell whether it is already running, because its lock file {} "
                                  "can't be used: {}. Quit any other Sorrelwick, remove that file and start it again.",
                                  InstanceLock::lockPath(folder), lock.error().reason));
    }
    if (takesScreenshots(arguments)) return refuse("Sorrelwick is already running. Quit it to take screenshots.");
    // The desktop's leave to come to the front is the first one's to use.
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    InstanceLock::knock(folder, token ? token : "");
    return std::unexpected(EXIT_SUCCESS);
}

BrackwaterApp::BrackwaterApp(const LaunchArguments& arguments, InstanceLock lock, UserHome home)
    : lock_(std::move(lock)), home_(std::move(home)), application_({.name = Desktop::applicationName,
                                                                    .desktopFileName = Desktop::applicationID,
                                                                    .offscreen = takesScreenshots(arguments),
                                                                    .toolkitWords = arguments.toolkitWords}),
      desktop_(application_.scheduler()), model_({.monitor = {.scheduler = application_.scheduler(),
                                                              .preferences = preferences_,
                                                              .arguments = arguments,
                                                              .notifications = &desktop_.notifications(),
                                                              .loginItem = &desktop_.loginItem(),
                                                              .dockTile = &dockTile_},
                                                  .workspace = desktop_.workspace(),
                                                  .host = delegate_,
                                                  .home = home_}),
      statusItem_(&model_, desktop_.tray(), [this] { delegate_.terminate(); }) {
    joinProcess();
    joinDesktop();
    delegate_.applicationDidFinishLaunching(&model_, arguments);
}

void BrackwaterApp::joinProcess() {
    delegate_.outside.exit = leaveProcess;
    application_.watch(QuitSignals::listen(), [this] {
        if (QuitSignals::take()) delegate_.terminate();
    });
    application_.watch(lock_.knockDescriptor(), [this] {
        if (const auto token = lock_.takeKnocks()) delegate_.openMainWindow(*token);
    });
}

void BrackwaterApp::joinDesktop() {
    delegate_.outside.updateStatusItem = [this](bool enabled) { statusItem_.update(enabled); };
    delegate_.outside.canShowStatusItem = [this] { return desktop_.tray().isAvailable(); };
    desktop_.watchColorScheme([this](std::optional<bool> dark) { application_.setSystemPrefersDark(dark); });
    desktop_.watchSleep([this] { model_.memory.systemWillSleep(); });
}

void BrackwaterApp::run() {
    // The loop only ends when the toolkit is told to quit, as at the end of a session. That too must wait for a
    // cleanup.
    for (;;) {
        application_.run();
        delegate_.terminate();
    }
}
