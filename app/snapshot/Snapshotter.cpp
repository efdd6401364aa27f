#include "app/snapshot/Snapshotter.h"

#include "app/snapshot/Shots.h"
#include "app/snapshot/SnapshotRun.h"
#include "core/text/Home.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"

namespace {

constexpr Seconds pollInterval = 0.1;
constexpr const char* welcomeShot = "welcome";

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
        model.prepareAndScan(ScanTarget::folder(Home::expand(*scanPath, Home::path())));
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
    if (isWanted(welcomeShot)) run.capture("00-welcome.png");

    // The picture of the scan comes whatever was asked for.
    const std::size_t beforeData = run.imagesWritten();
    Task<bool> data = loadData(run, arguments.valueAfter("--scan"), only.value_or(""));
    const bool isReady = co_await data;
    const std::size_t unasked = run.imagesWritten() - beforeData;
    const std::vector<Shot> shots = allShots();
    for (const Shot& shot : shots)
        if (isReady && isWanted(shot.name)) co_await shot.take(run);
    if (isReady && run.imagesWritten() == unasked && !run.hasFailed())
        run.fail("No picture was taken. " + run.whyNothing());
    co_await quit(run, application);
}

std::optional<std::string> Snapshotter::check(const LaunchArguments& arguments) {
    if (!arguments.has("--snapshot"))
        for (const char* flag : {"--screen", "--scan"})
            if (arguments.has(flag)) return fmt::format("“{}” is read only with “--snapshot”.", flag);
    const auto only = arguments.valueAfter("--screen");
    if (!only) return std::nullopt;
    std::vector<std::string> names = {welcomeShot};
    for (const Shot& shot : allShots())
        names.push_back(shot.name);
    if (contains(names, *only)) return std::nullopt;
    return fmt::format("There is no picture called “{}”. These are: {}.", *only, Strings::joined(names, ", "));
}
