#include "platform/ui/Canvas.h"
#include "tests/support/FakeMachine.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ui/TestApp.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

class ShellTest : public Test {
protected:
    ShellTest() {
        TemporaryHome::writeBytes("Videos/holiday.mov", 2'000'000);
        app.model.services.monitor.machine = std::make_shared<FakeMachine>(scheduler);
        launch();
    }

    void launch(const std::vector<std::string>& arguments = {}) {
        user = &app.launch(arguments);
        user->alsoSettle = [this] { scheduler.settle(); };
    }

    void scanHome() {
        user->click("Home");
        user->click("Scan");
    }

    void startTrashing(const std::string& file) {
        model().cleanNow({Finding::make({.id = file, .title = file, .paths = {TemporaryHome::path(file)}})}, "Explore");
    }

    Driver settings() {
        user->press("Ctrl+,");
        return Driver(*ui::Window::find(AppDelegate::settingsWindowID));
    }

    static ui::Window* mainWindow() { return ui::Window::find(AppDelegate::mainWindowID); }
    AppModel& model() { return *app.model; }

    ManualScheduler scheduler;
    TestApp app{scheduler};
    Driver* user = nullptr;
};

TEST_F(ShellTest, NewUserScansCancelsScansAgainLooksAroundAndQuits) {
    EXPECT_EQ(mainWindow()->title(), "Sorrelwick");
    scheduler.holdBackground();
    scanHome();
    EXPECT_TRUE(user->shows("Scanning Home"));
    user->click("Cancel");
    scheduler.releaseBackground();
    EXPECT_TRUE(user->shows("What to scan"));

    scanHome();
    EXPECT_TRUE(user->shows("Scanned just now"));
    EXPECT_EQ(model().result()->target.path, TemporaryHome::path());
    for (const Screen screen : Screens::allCases) {
        user->click({Screens::title(screen), "Files by Type"});
        EXPECT_EQ(model().screen(), screen);
    }

    user->press("Ctrl+2");
    model().explore(*model().result()->tree->node(TemporaryHome::path("Videos")));
    user->choose("Enclosing Folder");
    EXPECT_EQ(model().exploreNode(), FileTree::root);
    user->choose("Back");
    EXPECT_NE(model().exploreNode(), FileTree::root);
    user->choose("Forward");
    EXPECT_EQ(model().exploreNode(), FileTree::root);

    user->choose("Dark");
    EXPECT_TRUE(ui::isDark());
    user->press("Ctrl+Q");
    EXPECT_EQ(app.exitStatus, 0);

    launch({"--light"});
    EXPECT_FALSE(ui::isDark());
    launch();
    EXPECT_TRUE(ui::isDark());
}

TEST_F(ShellTest, FailedFirstScanReturnsToWelcomeWithAnAlert) {
    model().prepareAndScan(ScanTarget::folder(TemporaryHome::path("gone")));
    EXPECT_THAT(user->texts(), ElementsAre("Something went wrong", StartsWith("Couldn't read"), "OK"));
    model().errorMessage = "A later failure.";
    EXPECT_TRUE(user->shows("A later failure."));
    user->press("Return");
    EXPECT_FALSE(model().errorMessage());
    EXPECT_TRUE(user->shows("What to scan"));
}

TEST_F(ShellTest, OnlyMemoryAndHistoryWorkWithoutAScan) {
    user->click("Check Memory");
    for (const Screen screen : Screens::allCases) {
        user->choose(Screens::title(screen));
        EXPECT_EQ(user->shows("Scan your Mac first"), screen != Screen::memory && screen != Screen::history);
    }
    user->press("Ctrl+O");
    user->chooseFolder(TemporaryHome::path("Videos"));
    EXPECT_EQ(model().target->name, "Videos");
}

TEST_F(ShellTest, SampleDataIsMarkedAndRescanNeverTurnsToARealDisk) {
    user->click("Try Sample Data");
    user->click("Rescan");
    EXPECT_TRUE(user->shows("Sample data"));
    user->click("Choose what to scan");
    user->choose("Home");
    EXPECT_FALSE(user->shows("Sample data"));
}

TEST_F(ShellTest, BannersOfferTheWayOut) {
    scanHome();
    model().needsRescan = true;
    model().setTestMode(true);
    user->click("Turn Off");
    EXPECT_FALSE(model().testMode());
    user->click("Scan Again");
    EXPECT_FALSE(user->shows("Items were put back."));

    launch({"--test-mode"});
    user->click("Check Memory");
    EXPECT_TRUE(user->shows("Test mode"));
    EXPECT_FALSE(user->shows("Turn Off"));
}

TEST_F(ShellTest, QuittingWaitsForARunningCleanupAndItsHistory) {
    scanHome();
    scheduler.holdBackground();
    startTrashing("Videos/holiday.mov");
    EXPECT_TRUE(user->shows("0 of 1"));
    EXPECT_FALSE(user->shows("Rescan"));
    user->press("Ctrl+Q");
    EXPECT_FALSE(app.exitStatus);

    scheduler.releaseBackground();
    user->settle();
    EXPECT_EQ(app.exitStatus, 0);
    EXPECT_THAT(TemporaryHome::read(".local/share/Sorrelwick/History.json"), Optional(HasSubstr("holiday.mov")));
}

TEST_F(ShellTest, LastWindowQuitsUnlessTheMenuBarItemIsReallyShown) {
    for (const bool isOn : {false, true}) {
        for (const bool hasTray : {false, true}) {
            launch();
            app.delegate.outside.canShowStatusItem = [=] { return hasTray; };
            model().setKeepInMenuBar(isOn);
            ui::Window& other = app.delegate.openSettings();
            mainWindow()->close();
            EXPECT_FALSE(app.exitStatus);
            other.close();
            EXPECT_EQ(app.exitStatus.has_value(), !(isOn && hasTray));
        }
    }
}

TEST_F(ShellTest, ScanIsLetGoOnlyWhileTheWindowStaysClosed) {
    app.delegate.outside.canShowStatusItem = [] { return true; };
    model().setKeepInMenuBar(true);
    scanHome();
    mainWindow()->close();
    model().openMainWindow();
    scheduler.advance(16 * Dates::minute);
    EXPECT_TRUE(model().result());

    mainWindow()->close();
    scheduler.advance(16 * Dates::minute);
    EXPECT_TRUE(Driver(app.delegate.openMainWindow()).shows("The last scan was let go*"));
}

TEST_F(ShellTest, AccessIsAskedBeforeTheScanAndARefusalCanBeChanged) {
    TemporaryHome::makeFolder("Documents");
    app.model.services.fullDiskAccessCheck = [] { return false; };
    app.model.services.placeProber = [](Place) { return PlaceAccess::denied; };
    launch();
    scheduler.holdBackground();
    scanHome();
    EXPECT_THAT(user->texts(), IsSupersetOf({"Asking for access to Documents", "1 of 1"}));
    scheduler.releaseBackground();

    settings().click("Not allowed");
    EXPECT_EQ(model().placeToRecheck, Place::documents);
}

TEST_F(ShellTest, SettingsAreKept) {
    Driver window = settings();
    EXPECT_LT(window.window().size().width, 900);
    window.click("Projects are inactive after");
    window.choose("1 year");
    window.click("Memory on the app's icon");
    window.choose("Off");
    for (const char* toggle : {"Pre-select recommended items", "Test mode", "Desktop"})
        window.click(toggle);
    for (const char* folder : {"Videos", "Music", "Videos"}) {
        window.click("Add Folder…");
        window.chooseFolder(TemporaryHome::makeFolder(folder));
    }
    window.click({"Remove", "~/Music"});
    window.press("Ctrl+Q");
    EXPECT_EQ(app.exitStatus, 0);

    launch();
    EXPECT_EQ(model().inactiveDays(), 365);
    EXPECT_EQ(model().dockDisplay(), DockMemoryDisplay::off);
    EXPECT_FALSE(model().preselectRecommended());
    EXPECT_TRUE(model().testMode());
    EXPECT_FALSE(model().enabledPlaces().contains(Place::desktop));
    EXPECT_THAT(model().excludedPaths(), ElementsAre(TemporaryHome::path("Videos")));
}

TEST_F(ShellTest, QuickLookShowsPicturesAndPlainTextAndNothingElse) {
    scanHome();
    ASSERT_TRUE(ui::render({8, 8}, 1, [](ui::Painter&, ui::Size) {}).savePng(TemporaryHome::path("dot.png")));
    const std::pair<std::string, const char*> cases[] = {
        {TemporaryHome::path("dot.png"), "Preview"},
        {TemporaryHome::write("<h1>x &y\n.txt", "<b>plain</b>\n"), "<b>plain</b>"},
        {TemporaryHome::write(std::string(255, 'w'), std::string(1'000'000, 'x')), "*x…\n…"},
        {TemporaryHome::write("broken.png", std::string("a\0b", 3)), "No preview"},
        {"/dev/zero", "No preview"},
        {TemporaryHome::path("gone"), "Couldn't read it*"},
    };
    for (const auto& [path, shown] : cases) {
        model().quickLook(path);
        EXPECT_TRUE(user->shows(shown)) << path;
        user->press("Escape");
        EXPECT_FALSE(model().quickLookURL());
    }
}

} // namespace
