#include "app/snapshot/Shots.h"

#include "app/model/SnapshotNotification.h"
#include "app/shell/DockTileView.h"
#include "app/snapshot/SnapshotRun.h"
#include "core/text/Format.h"
#include "core/text/Home.h"

namespace {

using enum SnapshotNotification;

Task<> screenShot(Screen screen, SnapshotRun& run) {
    run.model.screen = screen;
    co_await run.wait(1.2);
    run.capture(fmt::format("{:02}-{}.png", std::to_underlying(screen) + 1, Screens::id(screen)));
}

Task<> developerExpanded(SnapshotRun& run) {
    run.model.screen = Screen::developer;
    co_await run.wait(0.5);
    SnapshotObserver::post(snapshotExpandAll);
    co_await run.wait(0.9);
    run.capture("20-developer-expanded.png");
}

Task<> exploreDeep(SnapshotRun& run) {
    const auto result = run.model.result();
    const std::string path = Home::path() + "/Projects";
    const auto folder = result ? result->tree->node(path) : std::nullopt;
    if (!folder) {
        run.skip("What was scanned holds no " + Format::path(path) + " to show in Explore.");
        co_return;
    }
    run.model.explore(*folder);
    co_await run.wait(1.2);
    run.capture("21-explore-developer.png");
}

Task<> selectAll(SnapshotRun& run) {
    const auto result = run.model.result();
    if (!result) {
        run.skip("There are no files to choose without a scan.");
        co_return;
    }
    run.model.screen = Screen::largeFiles;
    co_await run.wait(1.2);
    const auto files = LargeFiles::find(*result->tree, LargeFileQuery(), Dates::now(), Home::path());
    run.model.setSelected(mapped(files, &LargeItem::finding), true, "Snapshot");
    co_await run.wait(0.4);
    run.capture("22-select-all.png");
}

Task<> reviewSearch(SnapshotRun& run) {
    run.model.screen = Screen::cleanup;
    co_await run.wait(0.6);
    SnapshotObserver::post(snapshotReviewSearch, "node_modules");
    co_await run.wait(0.9);
    run.capture("23-review-search.png");
}

/// The screen's own scrolling view, which comes after the sidebar's.
std::optional<ui::Scroller> memoryPage() {
    ui::Window* window = SnapshotRun::mainWindow();
    const auto scrollers = window ? window->scrollers() : std::vector<ui::Scroller>();
    return scrollers.empty() ? std::nullopt : std::optional(scrollers.back());
}

Task<> memoryLive(SnapshotRun& run) {
    constexpr int mostPages = 7;
    run.model.screen = Screen::memory;
    co_await run.wait(9);
    run.capture("24-memory.png");
    auto page = memoryPage();
    const double step = page ? 0.9 * page->visibleHeight : 0;
    for (int number = 1; number <= mostPages && page && number * step < page->contentHeight; ++number) {
        page->scrollTo(number * step);
        co_await run.wait(0.6);
        run.capture(fmt::format("25-memory-{}.png", number));
        page = memoryPage();
    }
}

Task<> memoryHistory(SnapshotRun& run) {
    constexpr std::uint64_t fallbackTotal = 48ULL << 30;
    static constexpr std::array ranges = {"day", "week", "month"};
    MemoryMonitor& memory = run.model.memory;
    run.model.screen = Screen::memory;
    memory.history.fillWithSample(Dates::now(), memory.snapshot() ? memory.snapshot()->total : fallbackTotal);
    co_await run.wait(0.8);
    if (const auto page = memoryPage()) page->scrollTo(0);
    for (const char* range : ranges) {
        SnapshotObserver::post(snapshotMemoryRange, range);
        co_await run.wait(0.9);
        run.capture(fmt::format("27-memory-{}.png", range));
    }
    SnapshotObserver::post(snapshotMemoryRange, "hour");
}

Task<> settings(SnapshotRun& run) {
    SnapshotObserver::post(snapshotOpenSettings);
    co_await run.wait(1.5);
    if (ui::Window* window = ui::Window::find(AppDelegate::settingsWindowID)) {
        run.capture("41-settings.png", window);
        window->close();
    } else {
        run.skip("The settings window didn't open.");
    }
}

Task<> dock(SnapshotRun& run) {
    static const std::pair<const char*, DockTileView> samples[] = {
        {"normal", {0.62, MemoryPressure::normal, "62%"}},
        {"warning", {0.86, MemoryPressure::warning, "86%"}},
        {"critical", {0.97, MemoryPressure::critical, "97%"}},
        {"gigabytes", {0.85, MemoryPressure::warning, "41 GB"}},
    };
    for (const auto& [name, tile] : samples)
        run.write(fmt::format("40-dock-{}.png", name), tile.image(256));
    co_return;
}

Task<> uninstallSheet(SnapshotRun& run) {
    run.model.screen = Screen::apps;
    co_await run.wait(0.6);
    SnapshotObserver::post(snapshotUninstall);
    co_await run.wait(1);
    run.captureSheet("31-uninstall-sheet.png", "uninstall sheet");
    if (ui::Window* window = SnapshotRun::mainWindow()) window->dismissSheet();
    co_await run.wait(0.5);
}

CleanupSession sampleSession() {
    using enum CleanupRecord::Outcome;
    const std::string& home = Home::path();
    return {.date = Dates::now(),
            .records = {
                {.title = "node_modules",
                 .originalPath = home + "/Projects/shop-frontend/node_modules",
                 .trashedPath = home + "/.Trash/node_modules",
                 .bytes = 1'840'000'000,
                 .outcome = trashed},
                {.title = "npm cache",
                 .originalPath = home + "/.npm/_cacache",
                 .trashedPath = home + "/.Trash/_cacache",
                 .bytes = 6'220'000'000,
                 .outcome = trashed},
                {.title = "Google Chrome",
                 .originalPath = home + "/.cache/google-chrome",
                 .bytes = 1'930'000'000,
                 .outcome = failed,
                 .message = "Skipped because Google Chrome is open. Quit it and try again."},
            }};
}

Task<> resultSheet(SnapshotRun& run) {
    run.model.screen = Screen::cleanup;
    run.model.finishedSession = sampleSession();
    co_await run.wait(1.2);
    run.captureSheet("30-result-sheet.png", "result sheet");
    run.model.finishedSession = std::nullopt;
}

} // namespace

std::vector<Shot> allShots() {
    auto shots = mapped(Screens::allCases, [](Screen screen) {
        return Shot{Screens::id(screen), std::bind_front(screenShot, screen)};
    });
    shots.insert(shots.end(), {
                                  {"developer-expanded", developerExpanded},
                                  {"explore-deep", exploreDeep},
                                  {"select-all", selectAll},
                                  {"review-search", reviewSearch},
                                  {"memory-live", memoryLive},
                                  {"memory-history", memoryHistory},
                                  {"settings", settings},
                                  {"dock", dock},
                                  {"uninstall-sheet", uninstallSheet},
                                  {"result-sheet", resultSheet},
                              });
    return shots;
}
