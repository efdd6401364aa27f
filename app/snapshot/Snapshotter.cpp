#include "app/snapshot/Snapshotter.h"

#include "app/snapshot/Shots.h"
#include "app/snapshot/SnapshotRun.h"
#include "core/text/Home.h"
#include "platform/system/Files.h"

namespace {

constexpr Seconds pollInterval = 0.1;

Task<> sizeWindow(SnapshotRun& run) {
    co_await run.wait(0.8);
    if (ui::Window* window = SnapshotRun::mainWindow()) window->resize({1280, 820});
    co_await run.wait(0.6);
}

/// Gives the model something to show, and waits for it. False when the scan failed or was cancelled.
Task<bool> loadData(SnapshotRun& run, std::optional<std::string> scanPath, std::string onlyShot) {
    AppModel& model = run.model;
    // The phase also stays at welcome while the system asks its privacy questions, before the scan.
    bool hasStarted = false;
    const Binding watch([&model, &hasStarted] { hasStarted |= model.phase() == AppModel::Phase::scanning; });
    if (scanPath) {
        model.prepareAndScan(ScanTarget::folder(Home::expand(*scanPath)));
        Binding::flush();
        co_await run.wait(1.5);
        run.capture("00-scanning.png");
    } else if (onlyShot.starts_with("memory") || onlyShot == "settings") {
        model.showMemory();
    } else {
        model.loadDemo();
    }
    while (model.phase() != AppModel::Phase::ready) {
        if (model.phase() == AppModel::Phase::welcome && (hasStarted || model.errorMessage())) {
            run.fail(model.errorMessage->value_or("The scan was cancelled."));
            co_return false;
        }
        co_await run.wait(pollInterval);
    }
    co_return true;
}

Task<> quit(SnapshotRun& run, AppDelegate* application) {
    co_await run.wait(0.8);
    application->terminate();
    co_await run.wait(2);
    while (run.model.cleaning())
        co_await run.wait(pollInterval);
    application->outside.exit(application->exitStatus);
}

} // namespace

Task<> Snapshotter::runIfRequested(AppDelegate* application, LaunchArguments arguments) {
    const auto folder = arguments.valueAfter("--snapshot");
    if (!folder) co_return;
    const auto only = arguments.valueAfter("--screen");
    const auto isWanted = [&only](const std::string& shot) { return !only || *only == shot; };

    SnapshotRun run(*application, *folder);
    // When this fails, so does each image, which then says so.
    (void)Files::makeFolders(*folder, 0777);
    co_await sizeWindow(run);
    if (isWanted("welcome")) run.capture("00-welcome.png");

    Task<bool> data = loadData(run, arguments.valueAfter("--scan"), only.value_or(""));
    const bool isReady = co_await data;
    const std::vector<Shot> shots = allShots();
    for (const Shot& shot : shots)
        if (isReady && isWanted(shot.name)) co_await shot.take(run);
    co_await quit(run, application);
}
