#include "platform/system/Privacy.h"
#include "platform/ui/Canvas.h"
#include "tests/support/FakeDesktop.h"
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
        app_.model.services.monitor.machine = std::make_shared<FakeMachine>(scheduler_);
        launch();
    }

    void launch(const std::vector<std::string>& arguments = {}) {
        user_ = &app_.launch(arguments);
        user_->alsoSettle = [this] { scheduler_.settle(); };
    }

    void scanHome() {
        user_->click("Home");
        user_->click("Scan");
    }

    void startTrashing(const std::string& file) {
        model().cleanNow({Finding::make({.id = file, .title = file, .paths = {TemporaryHome::path(file)}})}, "Explore");
    }

    Driver settings() {
        user_->press("Ctrl+,");
        return Driver(*ui::Window::find(AppDelegate::settingsWindowID));
    }

    static ui::Window* mainWindow() { return ui::Window::find(AppDelegate::mainWindowID); }
    AppModel& model() { return *app_.model; }

    ManualScheduler scheduler_;
    TestApp app_{scheduler_};
    Driver* user_ = nullptr;
};

TEST_F(ShellTest, NewUserScansCancelsScansAgainLooksAroundAndQuits) {
    EXPECT_EQ(mainWindow()->title(), "Sorrelwick");
    scheduler_.holdBackground();
    scanHome();
    EXPECT_TRUE(user_->shows("Scanning Home"));
    user_->click("Cancel");
    scheduler_.releaseBackground();
    EXPECT_TRUE(user_->shows("What to scan"));

    // The home folder is still the choice.
    user_->click("Scan");
    EXPECT_TRUE(user_->shows("Scanned just now"));
    EXPECT_EQ(model().result()->target.path, TemporaryHome::path());
    for (const Screen screen : Screens::allCases) {
        user_->click({Screens::title(screen), "Files by Type"});
        EXPECT_EQ(model().screen(), screen);
    }

    const auto videos = *model().result()->tree->node(TemporaryHome::path("Videos"));
    user_->press("Ctrl+2");
    user_->doubleClick("1 item*");
    EXPECT_EQ(model().exploreNode(), videos);
    user_->choose("Enclosing Folder");
    EXPECT_EQ(model().exploreNode(), FileTree::root);
    user_->choose("Back");
    EXPECT_EQ(model().exploreNode(), videos);
    user_->clickAt(user_->frame({"Chart of Videos, 2 MB"}).center());
    EXPECT_EQ(model().exploreNode(), FileTree::root);
    user_->choose("Back");
    user_->choose("Forward");
    EXPECT_EQ(model().exploreNode(), FileTree::root);

    user_->press("Alt+1");
    user_->fill("Filter by name or folder", "birthday");
    EXPECT_FALSE(user_->shows("holiday.mov"));
    user_->fill("Filter by name or folder", "holiday");
    EXPECT_TRUE(user_->shows("holiday.mov"));
    user_->click("holiday.mov");
    ASSERT_EQ(model().selectionState().size(), 1);
    EXPECT_EQ(model().selectionState().front().paths, std::vector{TemporaryHome::path("Videos/holiday.mov")});

    user_->choose("Dark");
    EXPECT_TRUE(ui::isDark());
    user_->press("Ctrl+Q");
    EXPECT_EQ(app_.exitStatus, 0);

    launch({"--light"});
    EXPECT_FALSE(ui::isDark());
    launch();
    EXPECT_TRUE(ui::isDark());
}

// A window repaints only what changed, so whatever it shows must equal a drawing of all of it afresh.
TEST_F(ShellTest, EveryChangeReachesTheScreen) {
    user_->click("Try Sample Data");
    EXPECT_TRUE(user_->isPaintedUpToDate());
    for (const Screen screen : Screens::allCases) {
        user_->click({Screens::title(screen), "Files by Type"});
        EXPECT_TRUE(user_->isPaintedUpToDate()) << Screens::title(screen);
        user_->hoverAt({500, 300});
        EXPECT_TRUE(user_->isPaintedUpToDate()) << Screens::title(screen) << ", hovered";
        user_->scrollAt({500, 300}, 400);
        EXPECT_TRUE(user_->isPaintedUpToDate()) << Screens::title(screen) << ", scrolled";
    }

    user_->press("Ctrl+3");
    user_->click({"Expand All"});
    EXPECT_TRUE(user_->isPaintedUpToDate());
    user_->click({"Select Safe Items"});
    EXPECT_TRUE(user_->isPaintedUpToDate());
    user_->press("Ctrl+8");
    user_->fill("Filter*", "cache");
    EXPECT_TRUE(user_->isPaintedUpToDate());
    user_->fill("Filter*", "");
    EXPECT_TRUE(user_->isPaintedUpToDate());

    for (int step = 0; step < 6; ++step) {
        user_->press("Tab");
        EXPECT_TRUE(user_->isPaintedUpToDate()) << "after Tab " << step;
    }
    user_->press("Shift+Tab");
    EXPECT_TRUE(user_->isPaintedUpToDate());

    user_->press("Ctrl+2");
    user_->doubleClick({"usr*"});
    EXPECT_TRUE(user_->isPaintedUpToDate());
    user_->press("Ctrl+[");
    EXPECT_TRUE(user_->isPaintedUpToDate());
    user_->choose("Dark");
    EXPECT_TRUE(user_->isPaintedUpToDate());
    user_->choose("Light");
    EXPECT_TRUE(user_->isPaintedUpToDate());
}

TEST_F(ShellTest, OnWelcomeTheArrowsMoveTheChoiceAndTheFocusSoReturnScansWhatIsShown) {
    // The machine's own disks may follow Home.
    EXPECT_EQ(user_->focused(), "Startup disk");
    user_->press("Up");
    EXPECT_EQ(user_->focused(), "Startup disk");
    user_->press("Down");
    EXPECT_EQ(user_->focused(), "Home");
    user_->press("Up");
    user_->press("Down");
    scheduler_.holdBackground();
    user_->press("Return");
    EXPECT_TRUE(user_->shows("Scanning Home"));
    user_->click("Cancel");
    scheduler_.releaseBackground();
}

TEST_F(ShellTest, FailedFirstScanReturnsToWelcomeWithAnAlert) {
    model().prepareAndScan(ScanTarget::folder(TemporaryHome::path("gone")));
    EXPECT_THAT(user_->texts(), ElementsAre("Something went wrong", StartsWith("Couldn't read"), "OK"));
    model().errorMessage = "A later failure.";
    EXPECT_TRUE(user_->shows("A later failure."));
    user_->press("Return");
    EXPECT_FALSE(model().errorMessage());
    EXPECT_TRUE(user_->shows("What to scan"));
}

TEST_F(ShellTest, OnlyMemoryAndHistoryWorkWithoutAScan) {
    user_->click("Check Memory");
    for (const Screen screen : Screens::allCases) {
        user_->choose(Screens::title(screen));
        EXPECT_EQ(user_->shows("Scan your computer first"), screen != Screen::memory && screen != Screen::history);
    }
    user_->press("Ctrl+O");
    user_->chooseFolder(TemporaryHome::path("Videos"));
    EXPECT_EQ(model().target->name, "Videos");
}

TEST_F(ShellTest, SampleDataIsMarkedAndRescanNeverTurnsToARealDisk) {
    user_->click("Try Sample Data");
    user_->click("Rescan");
    EXPECT_TRUE(user_->shows("Sample data"));
    user_->click("Choose what to scan");
    user_->choose("Home");
    EXPECT_FALSE(user_->shows("Sample data"));
}

TEST_F(ShellTest, BannersOfferTheWayOut) {
    scanHome();
    model().needsRescan = true;
    model().setTestMode(true);
    user_->click("Turn Off");
    EXPECT_FALSE(model().testMode());
    user_->click("Scan Again");
    EXPECT_FALSE(user_->shows("Items were put back."));

    launch({"--test-mode"});
    user_->click("Check Memory");
    EXPECT_TRUE(user_->shows("Test mode"));
    EXPECT_FALSE(user_->shows("Turn Off"));
}

TEST_F(ShellTest, QuittingWaitsForARunningCleanupAndItsHistory) {
    scanHome();
    scheduler_.holdBackground();
    startTrashing("Videos/holiday.mov");
    EXPECT_TRUE(user_->shows("0 of 1"));
    EXPECT_FALSE(user_->shows("Rescan"));
    user_->press("Ctrl+Q");
    EXPECT_FALSE(app_.exitStatus);

    scheduler_.releaseBackground();
    user_->settle();
    EXPECT_EQ(app_.exitStatus, 0);
    EXPECT_THAT(TemporaryHome::read(".local/share/Sorrelwick/History.json"), Optional(HasSubstr("holiday.mov")));
}

TEST_F(ShellTest, LastWindowQuitsUnlessTheMenuBarItemIsReallyShown) {
    for (const bool isOn : {false, true}) {
        for (const bool hasTray : {false, true}) {
            launch();
            app_.delegate.outside.canShowStatusItem = [=] { return hasTray; };
            model().setKeepInMenuBar(isOn);
            ui::Window& other = app_.delegate.openSettings();
            mainWindow()->close();
            EXPECT_FALSE(app_.exitStatus);
            other.close();
            EXPECT_EQ(app_.exitStatus.has_value(), !(isOn && hasTray));
        }
    }
}

TEST_F(ShellTest, WithoutATrayTheLastWindowSaysThatLimitsGoUnwatched) {
    FakeNotificationCenter center;
    app_.model.services.monitor.notifications = &center;
    for (const bool hasLimit : {false, true}) {
        launch();
        app_.delegate.outside.canShowStatusItem = [] { return false; };
        if (hasLimit) model().memory.setLimit({"app:/Applications/Editor.app", "Editor", 1 << 30});
        center.posted.clear();
        mainWindow()->close();
        user_->settle();
        EXPECT_EQ(app_.exitStatus, std::optional(0));
        EXPECT_EQ(center.posted.size(), hasLimit ? 1u : 0u);
    }
    EXPECT_EQ(center.posted.at(0).title, "Memory limits aren't watched now");
}

TEST_F(ShellTest, ScanIsLetGoOnlyWhileTheWindowStaysClosed) {
    app_.delegate.outside.canShowStatusItem = [] { return true; };
    model().setKeepInMenuBar(true);
    scanHome();
    mainWindow()->close();
    model().openMainWindow();
    scheduler_.advance(16 * Dates::minute);
    EXPECT_TRUE(model().result());

    mainWindow()->close();
    scheduler_.advance(16 * Dates::minute);
    EXPECT_TRUE(Driver(app_.delegate.openMainWindow()).shows("The last scan was let go*"));
}

TEST_F(ShellTest, AccessIsAskedBeforeTheScanAndARefusalCanBeChanged) {
    TemporaryHome::makeFolder("Documents");
    app_.model.services.fullDiskAccessCheck = [] { return false; };
    app_.model.services.placeProber = [](Place, const std::string&) { return PlaceAccess::denied; };
    launch();
    scheduler_.holdBackground();
    scanHome();
    EXPECT_THAT(user_->texts(), IsSupersetOf({"Asking for access to Documents", "1 of 1"}));
    scheduler_.releaseBackground();

    // Only a system with access settings has a place to change it.
    settings().click("Not allowed");
    EXPECT_EQ(model().placeToRecheck == Place::documents, Privacy::hasAccessSettings());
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
    EXPECT_EQ(app_.exitStatus, 0);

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
        EXPECT_TRUE(user_->shows(shown)) << path;
        user_->press("Escape");
        EXPECT_FALSE(model().quickLookURL());
    }
}

// With a 32-bit time_t, this was "Modified Dec 13, 1901 at 20:45".
TEST_F(ShellTest, QuickLookTellsADatePast2038) {
    scanHome();
    const std::string file = TemporaryHome::write("later.txt", "x");
    TemporaryHome::setModified("later.txt", 2'223'374'400); // 2040-06-15T12:00:00Z, the same day in every zone.
    model().quickLook(file);
    EXPECT_TRUE(user_->shows("*Modified Jun 15, 2040 at *"));
}

} // namespace
