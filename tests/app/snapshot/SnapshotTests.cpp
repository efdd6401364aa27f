#include "app/snapshot/Snapshotter.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/Subprocess.h"
#include "tests/support/FakeMachine.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ui/TestApp.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

std::vector<std::string> imagesIn(const std::string& folder) {
    return filtered(Files::names(folder).value_or(std::vector<std::string>()),
                    [](const std::string& name) { return name.ends_with(".png"); });
}

/// How many colours there are in the image; of the main window, only beside the sidebar and below the toolbar.
std::size_t coloursIn(const ui::Image& image, bool isMainWindow) {
    const auto pixels = image.pixels();
    const auto width = static_cast<std::size_t>(image.pixelSize().width);
    std::unordered_set<std::uint32_t> colours;
    for (std::size_t at = isMainWindow ? 80 * width : 0; at < pixels.size(); ++at)
        if (!isMainWindow || at % width > 230) colours.insert(pixels[at]);
    return colours.size();
}

TEST(SnapshotProgram, FullRunWithoutADisplayWritesEveryImage) {
    const std::string folder = TemporaryHome::path("new/shots");
    const auto run = Subprocess::run(
        "/usr/bin/env", {"-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM, "--snapshot", folder}, {.timeout = 280});
    ASSERT_EQ(run.status, 0) << run.output;

    const auto images = imagesIn(folder);
    EXPECT_THAT(images, Contains("25-memory-1.png"));
    EXPECT_THAT(filtered(images, [](const std::string& name) { return !name.starts_with("25-memory-"); }),
                UnorderedElementsAreArray({"00-welcome.png",
                                           "01-overview.png",
                                           "02-explore.png",
                                           "03-videos.png",
                                           "04-images.png",
                                           "05-documents.png",
                                           "06-audio.png",
                                           "07-archives.png",
                                           "08-installers.png",
                                           "09-developer.png",
                                           "10-junk.png",
                                           "11-largeFiles.png",
                                           "12-apps.png",
                                           "13-memory.png",
                                           "14-cleanup.png",
                                           "15-history.png",
                                           "20-developer-expanded.png",
                                           "21-explore-developer.png",
                                           "22-select-all.png",
                                           "23-review-search.png",
                                           "24-memory.png",
                                           "27-memory-day.png",
                                           "27-memory-week.png",
                                           "27-memory-month.png",
                                           "30-result-sheet.png",
                                           "40-dock-normal.png",
                                           "40-dock-warning.png",
                                           "40-dock-critical.png",
                                           "40-dock-gigabytes.png",
                                           "41-settings.png"}));
    // The numbers in the names don't follow the order of the run. The Dock tiles are written at once, so their
    // times may be equal.
    const auto written = [&](const std::string& name) {
        const auto status = Files::status(Path::append(folder, name));
        return status ? status->modified : 0;
    };
    const std::string runOrder[] = {
        "00-welcome.png",       "01-overview.png",    "15-history.png",     "20-developer-expanded.png",
        "23-review-search.png", "24-memory.png",      "25-memory-1.png",    "27-memory-month.png",
        "41-settings.png",      "40-dock-normal.png", "30-result-sheet.png"};
    for (std::size_t at = 1; at < std::size(runOrder); ++at)
        EXPECT_LT(written(runOrder[at - 1]), written(runOrder[at])) << runOrder[at];

    for (const std::string& name : images) {
        SCOPED_TRACE(name);
        const ui::Image image = ui::Image::load(Path::append(folder, name), 4096);
        const bool isMainWindow = name < "30";
        EXPECT_GT(coloursIn(image, isMainWindow), 50U);
        if (isMainWindow) {
            EXPECT_EQ(image.pixelSize(), (ui::Size{1280, 820}));
        }
    }
    EXPECT_TRUE(TemporaryHome::exists("new/shots/MemoryHistory.json"));
    EXPECT_FALSE(TemporaryHome::exists(".local/share/Sorrelwick/History.json"));
}

TEST(SnapshotProgram, StartsAndScansPastAHostilePropertyList) {
    TemporaryHome::write("Library/LaunchAgents/com.hostile.plist", hostilePropertyList);
    TemporaryHome::write("Applications/Hostile.app/Contents/Info.plist", hostilePropertyList);
    const std::string folder = TemporaryHome::path("shots");
    const auto run = Subprocess::run(
        "/usr/bin/env",
        {"-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM, "--snapshot", folder, "--scan", "~", "--screen", "apps"},
        {.timeout = 120});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(imagesIn(folder), UnorderedElementsAre("00-scanning.png", "12-apps.png"));
}

class SnapshotRunTest : public Test {
protected:
    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--snapshot", folder_});
        app_.model.services.monitor.machine = std::make_shared<FakeMachine>(scheduler_);
        app_.launch(arguments);
        tasks_.spawn(Snapshotter::runIfRequested(&app_.delegate, {arguments}));
    }

    /// Lets the run end, and gives what it wrote to standard error.
    std::string finish() {
        internal::CaptureStderr();
        scheduler_.advance(20);
        return internal::GetCapturedStderr();
    }

    std::string folder_ = TemporaryHome::path("shots");
    ManualScheduler scheduler_;
    TestApp app_{scheduler_};
    TaskScope tasks_;
};

TEST_F(SnapshotRunTest, ScreenPicksOneShotAndScanAddsItsOwn) {
    TemporaryHome::writeBytes("Work/report.pdf", 10'000);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> images;
        std::string errors;
    };
    const Case cases[] = {
        {{"--screen", "junk"}, {"10-junk.png"}},
        {{"--screen", "welcome"}, {"00-welcome.png"}},
        {{"--screen", "settings"}, {"41-settings.png"}},
        {{"--scan", "~/Work", "--screen", "overview"}, {"00-scanning.png", "01-overview.png"}},
        // The picture of the scan was not asked for.
        {{"--scan", "~/Work", "--screen", "explore-deep"},
         {"00-scanning.png"},
         "No picture was taken. What was scanned holds no ~/Projects to show in Explore.\n"},
    };
    for (const auto& [arguments, images, errors] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        folder_ += "+";
        start(arguments);
        EXPECT_EQ(finish(), errors);
        EXPECT_EQ(app_.exitStatus, errors.empty() ? 0 : 1);
        EXPECT_THAT(imagesIn(folder_), UnorderedElementsAreArray(images));
    }
}

TEST_F(SnapshotRunTest, NamesEveryImageThatCannotBeWritten) {
    TemporaryHome::write("shots");
    start({"--screen", "dock"});
    EXPECT_THAT(finish(), AllOf(HasSubstr("40-dock-normal.png"), HasSubstr("40-dock-gigabytes.png")));
    EXPECT_EQ(app_.exitStatus, 1);
}

TEST_F(SnapshotRunTest, EndsWhenTheScanFails) {
    start({"--scan", "~/gone"});
    EXPECT_THAT(finish(), HasSubstr("Couldn't read"));
    EXPECT_EQ(app_.exitStatus, 1);
}

TEST_F(SnapshotRunTest, EndsWhenTheScanIsCancelled) {
    start({"--scan", "~"});
    scheduler_.holdBackground();
    scheduler_.advance(5);
    app_.model->cancelScan();
    scheduler_.releaseBackground();
    EXPECT_THAT(finish(), HasSubstr("The scan was cancelled."));
    EXPECT_EQ(app_.exitStatus, 1);
}

TEST_F(SnapshotRunTest, NeverCutsACleanupShort) {
    start({"--screen", "settings"});
    app_.model->cleaning = CleaningProgress();
    finish();
    EXPECT_FALSE(app_.exitStatus);
    app_.model->cleaning = std::nullopt;
    finish();
    EXPECT_EQ(app_.exitStatus, 0);
}

} // namespace
