#include "app/model/SnapshotNotification.h"
#include "platform/system/Windows.h"
#include "platform/ui/nodes/Host.h"
#include "tests/app/screens/memory/MemoryScreenFixture.h"
#include "tests/support/OwnChildren.h"

using namespace testing;
using MemoryScreen = MemoryScreenFixture;
using Scope = BackgroundItem::Scope;
using Texts = std::vector<std::string>;

constexpr std::string_view loginItemsPane = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";

TEST_F(MemoryScreen, ARealScriptIsFoundLimitedAndStopped) {
    Script script("runaway", 60, "signal.signal(signal.SIGTERM, signal.SIG_IGN)");
    realMachine = std::make_shared<OwnChildren>(std::vector{script.pid()});
    Driver& screen = open();
    const std::string row = "*process " + std::to_string(script.pid()) + " *";

    choose(row, "Limit Memory…");
    EXPECT_EQ(screen.value("Limit"), "256 MB");
    EXPECT_TRUE(screen.shows("* ~/runaway.py 60"));
    screen.click("Save");
    EXPECT_TRUE(screen.shows("256 MB · Stop it · in ~ · uses *"));

    screen.click("Edit…");
    screen.click("Limit");
    screen.choose("2 GB");
    screen.click("Tell me");
    screen.press("Return");
    EXPECT_THAT(monitor().limits(), ElementsAre(FieldsAre(_, _, 2 * gibibyte, MemoryLimit::Action::warn)));

    screen.click("Edit…");
    screen.click("Remove Limit");
    EXPECT_TRUE(screen.shows("No limits yet."));

    screen.click({"Stop", row});
    screen.click("Cancel");
    model->setTestMode(true);
    screen.click({"Stop", row});
    EXPECT_TRUE(screen.shows("*\n\nTest mode is on: *"));
    screen.click("Stop");
    EXPECT_THAT(model->testLog(), SizeIs(1));
    EXPECT_TRUE(ProcessList::process(script.pid()));

    model->setTestMode(false);
    screen.click({"Stop", row});
    screen.click("Stop");
    scheduler.advance(32);
    EXPECT_TRUE(screen.shows("*still running*") && screen.shows("Close"));

    choose(row, "Force Stop…");
    screen.click("Force Stop");
    EXPECT_EQ(script.wait(), -SIGKILL);
    nextSample();
    EXPECT_FALSE(screen.shows("*still running*"));
    EXPECT_TRUE(screen.shows("Nothing is running in the background apart from the system itself."));
}

TEST_F(MemoryScreen, WaitsForTheFirstSampleAndSamplesOftenOnlyWhileShown) {
    scheduler.holdBackground();
    Driver& shown = open();
    monitor().show("Something happened.");
    EXPECT_THAT(shown.texts(), ElementsAre("Memory", StartsWith("What's using"), "Something happened."));
    EXPECT_EQ(monitor().interval(), 2);

    scheduler.releaseBackground();
    for (const char* text :
         {"Healthy", "* of 16 GB in use", "Memory used: 50 percent", "No third-party background items."})
        EXPECT_TRUE(shown.shows(text)) << text;
    EXPECT_FALSE(shown.shows("The system uses memory*"));
    EXPECT_TRUE(shown.shows("Compressed*"));

    // Where nothing squeezes memory, as without zswap or swap on zram, no figure says it does.
    machine->state.snapshot.compresses = false;
    scheduler.advance(2);
    EXPECT_FALSE(shown.shows("Compressed*"));
    EXPECT_TRUE(shown.shows("Swap*") && shown.shows("Cached files*"));

    screen.reset();
    EXPECT_FALSE(monitor().isVisible());
}

TEST_F(MemoryScreen, EveryActionAsksFirstAndThenRunsItsOperation) {
    struct Case {
        std::string row, control, menuItem, title, button, logged;
    };
    const Case cases[] = {
        {"worker", "Stop", "", "Stop worker?", "Stop", "Stop worker"},
        {"worker", "Actions", "Force Stop…", "Force stop worker?", "Force Stop", "Force stop worker"},
        {"*probably not needed —*", "Stop 1…", "", "Stop 1 background program?", "Stop 1", "Stop worker"},
        {"Player", "Quit", "", "Stop Player?", "Quit", "Quit Player"},
        {"Player", "Actions", "Restart…", "Restart Player?", "Restart", "Restart Player"},
        {"indexer", "Actions", "Turn Off…", "Turn off indexer?", "Turn Off", "Turn off *indexer"},
        {"indexer", "Actions", "Restart Fresh…", "Restart indexer fresh?", "Restart", "Restart *indexer"},
        {"Editor", "Actions", "Quit…", "Quit Editor?", "Quit", "Quit Editor"},
        {"Editor", "Actions", "Restart…", "Restart Editor?", "Restart", "Restart Editor"},
        {"org.x.indexer", "Actions", "Stop Until Next Login", "Stop org.x.indexer?", "Stop", "Stop org.x.indexer"},
        {"org.x.daemon", "Turn Off…", "", "Turn off org.x.daemon?", "Turn Off (asks for your password)",
         "Turn off org.x.daemon"},
        {"org.x.off", "Turn On", "", "Turn org.x.off back on?", "Turn On", "Turn on org.x.off"},
        {"homebrew.mxcl.db@2", "Remove Service…", "", "Stop the db@2 service?", "Stop in Terminal", "*Terminal"},
    };
    machine->addTool(20, "worker", 300 * mebibyte).started = scheduler.now() - 9 * Dates::day;
    machine->addJob(21, "org.x.indexer", 200 * mebibyte);
    machine->addApp(30, "Editor", 500 * mebibyte, 1);
    machine->addApp(31, "Player", 100 * mebibyte);
    machine->backgroundItems->push_back({.label = "org.x.daemon", .plistPath = "/d.plist", .scope = Scope::daemon});
    machine->backgroundItems->push_back({.label = "org.x.off", .plistPath = "/o.plist", .isDisabled = true});
    machine->backgroundItems->push_back({.label = "homebrew.mxcl.db@2", .plistPath = "/h.plist"});
    Driver& screen = open();
    model->setTestMode(true);

    for (const Case& each : cases) {
        SCOPED_TRACE(each.title);
        model->testLog.set({});
        for (const bool agrees : {false, true}) {
            screen.click({each.control, each.row});
            if (!each.menuItem.empty()) screen.choose(each.menuItem);
            EXPECT_THAT(screen.texts(), ElementsAre(each.title, _, "Cancel", each.button));
            EXPECT_THAT(model->testLog(), IsEmpty());
            agrees ? screen.click(each.button) : screen.press("Escape");
            EXPECT_FALSE(screen.hasDialog());
        }
        EXPECT_THAT(mapped(model->testLog(), &AppModel::TestLogEntry::action),
                    ElementsAre(MatchesRegex(Strings::replaced(each.logged, "*", ".*"))));
    }
    EXPECT_THAT(machine->actions, IsEmpty());
}

TEST_F(MemoryScreen, MenusOfferOnlyWhatFitsTheProgram) {
    machine->addTool(20, "worker", 300 * mebibyte);
    machine->addJob(21, "org.x.indexer", 200 * mebibyte);
    machine->addJob(22, "homebrew.mxcl.db", 200 * mebibyte);
    machine->addApp(30, "Editor", 500 * mebibyte, 1);
    machine->addApp(31, "Player", 100 * mebibyte);
    machine->backgroundItems->push_back({.label = "org.x.daemon", .plistPath = "/d", .scope = Scope::daemon, .pid = 9});
    model.workspace.panes.insert(std::string(loginItemsPane));
    Driver& screen = open();

    const std::pair<const char*, Texts> menus[] = {
        {"worker", {"Force Stop…", "Limit Memory…", "-", "Show in File Manager"}},
        {"indexer", {"Turn Off…", "Restart Fresh…", "Limit Memory…", "-", "Show in File Manager"}},
        {"Homebrew service*",
         {"Restart Fresh…", "Stop with Homebrew (for Good)…", "Limit Memory…", "-", "Show in File Manager"}},
        {"Player", {"Restart…", "Limit Memory…", "-", "Show in File Manager", "Stop It Opening at Login…"}},
        {"Editor", {"Restart…", "Quit…", "-", "Limit Memory…", "Show in File Manager"}},
        {"org.x.indexer", {"Stop Until Next Login", "Remove…", "Show in File Manager"}},
        {"org.x.daemon", {"Show in File Manager"}},
    };
    for (const auto& [row, items] : menus) {
        screen.click({"Actions", row});
        EXPECT_EQ(screen.menuItems(), items) << row;
        screen.closeMenu();
    }
    choose("Editor", "Show in File Manager");
    EXPECT_THAT(model.workspace.revealed, ElementsAre("/Applications/Editor.app"));
}

TEST_F(MemoryScreen, AnAppWhoseWindowsCantBeAskedToCloseIsOfferedNoQuitOrRestartAndTheScreenSaysWhy) {
    machine->addApp(30, "Editor", 500 * mebibyte, 1);
    machine->addApp(31, "Player", 400 * mebibyte, 1);
    machine->state.apps.back().takesCloseRequests = false;
    Driver& screen = open();

    screen.click({"Actions", "Editor"});
    EXPECT_THAT(screen.menuItems(), Contains("Quit…"));
    screen.closeMenu();
    screen.click({"Actions", "Player"});
    EXPECT_EQ(screen.menuItems(), (Texts{"Limit Memory…", "Show in File Manager"}));
    screen.closeMenu();
    // The test's display lists its windows; this sentence's own words are the platform's.
    EXPECT_TRUE(
        screen.shows("Player can't be quit or restarted from here: " + Windows::whyWindowsCantBeClosed() + "."));
    EXPECT_FALSE(screen.shows("Editor can't be quit*"));

    // A limit on it can only tell.
    choose("Player", "Limit Memory…");
    EXPECT_TRUE(
        screen.shows("It can only tell you, never stop or restart: " + Windows::whyWindowsCantBeClosed() + "."));
    EXPECT_TRUE(screen.shows("Tell me"));
    EXPECT_FALSE(screen.shows("Stop it") || screen.shows("Restart it"));
}

TEST_F(MemoryScreen, SamplesDisturbNothingThatTheUserIsDoing) {
    for (int i = 0; i < 8; ++i)
        machine->addTool(20 + i, "tool" + std::to_string(i), (100 + i) * mebibyte);
    Driver& screen = open(620);
    nextSample();
    for (int presses = 0; presses < 20 && screen.focused() != "Actions"; ++presses)
        screen.press("Tab");
    const ui::Rect place = screen.frame("tool7");
    machine->find(27)->footprint += mebibyte;
    nextSample();
    EXPECT_TRUE(screen.shows("108 MB"));
    EXPECT_EQ(screen.frame("tool7"), place);

    screen.press("Space");
    machine->find(27)->footprint = 20 * mebibyte;
    nextSample();
    screen.choose("Limit Memory…");
    screen.click("Tell me");
    machine->end(27);
    nextSample();
    screen.click("Save");
    EXPECT_THAT(monitor().limits(), ElementsAre(FieldsAre(_, "tool7", 256 * mebibyte, MemoryLimit::Action::warn)));
}

TEST_F(MemoryScreen, LongListsAreCutButStopAllTakesEveryUnneededProgram) {
    for (int i = 0; i < 16; ++i)
        machine->addTool(20 + i, "tool" + std::to_string(i), (50 - i) * mebibyte).started =
            scheduler.now() - 9 * Dates::day;
    for (int i = 0; i < 11; ++i)
        machine->addApp(60 + i, "App" + std::to_string(i), (50 - i) * mebibyte, 1);
    Driver& screen = open();
    EXPECT_TRUE(screen.shows("tool13") && screen.shows("App9"));
    EXPECT_FALSE(screen.shows("tool14") || screen.shows("App10"));
    screen.click("Show all 11");
    EXPECT_TRUE(screen.shows("App10") && screen.shows("Show fewer") && screen.shows("Show all 16"));

    screen.click("Stop All 16…");
    EXPECT_TRUE(screen.shows("*\n…and 6 more\n\nFrees about 680 MB. *"));
    screen.click("Stop 16");
    EXPECT_THAT(machine->actions, SizeIs(16));
}

TEST_F(MemoryScreen, LeftoverAdviceRemovesOnlyTheUsersOwnItems) {
    const auto gone = [](std::string label, std::string path, Scope scope) {
        return BackgroundItem{label, path, "/gone", BackgroundItem::ProgramState::missing, scope};
    };
    const std::string own = TemporaryHome::write("Library/LaunchAgents/org.x.own.plist", "x");
    machine->backgroundItems = {gone("org.x.own", own, Scope::userAgent),
                                gone("org.x.all", "/all.plist", Scope::daemon)};
    Driver& screen = open();

    screen.click("Show System Ones in File Manager");
    EXPECT_THAT(model.workspace.revealed, ElementsAre("/all.plist"));
    screen.click("Remove It…");
    screen.press("Return");
    EXPECT_TRUE(TemporaryHome::exists("Library/LaunchAgents/org.x.own.plist"));
    if (!screen.hasDialog()) screen.click("Remove It…");
    EXPECT_THAT(screen.texts(), ElementsAre("Remove “org.x.own”?", StartsWith("They're stopped"), _, "Move to Trash"));
    screen.click("Move to Trash");
    EXPECT_FALSE(TemporaryHome::exists("Library/LaunchAgents/org.x.own.plist"));
}

TEST_F(MemoryScreen, NoticesOpenTheirAppAndClose) {
    model.workspace.panes.insert(std::string(loginItemsPane));
    Driver& screen = open(620);
    monitor().show("First.");
    monitor().show("Editor was left closed.", "/Applications/Editor.app");
    screen.click("Open Autostart Settings");
    screen.click({"Close", "First."});
    screen.click("Open Editor");
    EXPECT_THAT(machine->actions, ElementsAre("open /Applications/Editor.app"));
    EXPECT_THAT(model.workspace.openedPanes, ElementsAre(loginItemsPane));
}

TEST_F(MemoryScreen, WhatLeadsToSettingsTheDesktopLacksIsNotShown) {
    machine->addApp(31, "Player", 100 * mebibyte);
    notifications.permission = NotificationCenter::Permission::off;
    Driver& screen = open();
    monitor().setLimit({"app:/Applications/Player.app", "Player", gibibyte, MemoryLimit::Action::warn});
    scheduler.advance(40);
    EXPECT_TRUE(screen.shows("Notifications are off*"));
    EXPECT_FALSE(screen.shows("Notification Settings…"));
    EXPECT_FALSE(screen.shows("Open Autostart Settings"));
    screen.click({"Actions", "Player"});
    EXPECT_THAT(screen.menuItems(), Not(Contains("Stop It Opening at Login…")));
}

TEST_F(MemoryScreen, TheNoteOnNotificationsSaysWhetherTheyAreOffOrThereIsNoServiceForThem) {
    machine->addApp(31, "Player", 100 * mebibyte);
    notifications.permission = NotificationCenter::Permission::noService;
    Driver& screen = open();
    monitor().setLimit({"app:/Applications/Player.app", "Player", gibibyte, MemoryLimit::Action::warn});
    scheduler.advance(40);
    EXPECT_TRUE(screen.shows("No notification service runs in this desktop session, so limits can only tell you on "
                             "this page."));
    EXPECT_FALSE(screen.shows("Notifications are off*"));

    notifications.permission = NotificationCenter::Permission::off;
    monitor().applicationDidBecomeActive();
    EXPECT_TRUE(screen.shows("Notifications are off for Sorrelwick in this desktop's settings, so limits can only "
                             "tell you on this page."));
    EXPECT_FALSE(screen.shows("No notification service*"));
}

TEST_F(MemoryScreen, TheLimitsCardSaysWhatLimitsDependOn) {
    notifications.permission = NotificationCenter::Permission::off;
    machine->addApp(30, "Editor", 3 * gibibyte, 1);
    Driver& screen = open();
    EXPECT_FALSE(screen.shows("Notifications are off*") || screen.shows("Limits only work*"));

    monitor().setLimit({"app:/Applications/Editor.app", "Editor", 3 * gibibyte / 2, MemoryLimit::Action::warn});
    scheduler.advance(40);
    for (const char* text :
         {"Limit 1.5 GB", "*tell you on this page.", "Limits only work*", "*  Editor at 3 GB (limit*", "Waits until *"})
        EXPECT_TRUE(screen.shows(text)) << text;

    screen.click("Keep watching in the tray when the window is closed");
    screen.click("Open Sorrelwick at login");
    EXPECT_TRUE(screen.shows("*on this page and in the tray.") && loginItem.enabled);
    EXPECT_FALSE(screen.shows("Limits only work*"));

    screen.click("Edit…");
    screen.click("Save");
    EXPECT_EQ(monitor().limits->at(0).bytes, 3 * gibibyte / 2);
    EXPECT_FALSE(screen.shows("Waits until *")) << "saved again, the limit no longer waits";
}

TEST_F(MemoryScreen, TheChartDescribesThePointUnderThePointer) {
    machine->addTool(20, "worker", gibibyte);
    Driver& screen = open();
    screen.click("7 Days");
    EXPECT_TRUE(screen.shows("No history for this stretch yet"));

    monitor().history.fillWithSample(scheduler.now(), 16 * gibibyte);
    SnapshotObserver::post(SnapshotNotification::snapshotMemoryRange, "month");
    SnapshotObserver::post(SnapshotNotification::snapshotMemoryRange, "year");
    screen.hover("Memory used over the last 30 days, now *");
    nextSample();
    EXPECT_TRUE(screen.shows("Using the most then: *") && !screen.shows("Now"));
    screen.hover("What would help");
    EXPECT_TRUE(screen.shows("Using the most now: worker 1 GB") && screen.shows("8.0 GB used · swap 0.0 GB"));

    screen.hover("Memory used over the last*");
    SnapshotObserver::post(SnapshotNotification::snapshotMemoryRange, "hour");
    EXPECT_TRUE(screen.shows("Now"));
}

/// The right edge, in the window, of what is laid out furthest right.
double rightmostEdge(const ui::Node& node) {
    double edge = node.frameInWindow().right();
    for (const auto& child : node.children())
        if (child->isShown()) edge = std::max(edge, rightmostEdge(*child));
    return edge;
}

TEST_F(MemoryScreen, FitsBesideTheSidebarAtTwiceTheScaleOfALaptopsScreen) {
    machine->addTool(20, "worker", 300 * mebibyte).started = scheduler.now() - 9 * Dates::day;
    machine->addJob(21, "org.x.indexer", 200 * mebibyte);
    machine->addApp(30, "Editor", 500 * mebibyte, 1);
    machine->addApp(31, "Player", 100 * mebibyte, 1);
    machine->backgroundItems->push_back({.label = "org.x.daemon", .plistPath = "/d.plist", .scope = Scope::daemon});
    Driver& screen = open();
    scheduler.advance(130);
    machine->find(30)->footprint += 400 * mebibyte;
    nextSample();
    choose("Editor", "Limit Memory…");
    screen.click("Save");
    ASSERT_TRUE(screen.shows("Limit 2 GB") && screen.shows("+400 MB"));

    // 1280×800 at twice the scale is 640 points wide, of which the sidebar takes 225 and its divider 1.
    constexpr double width = 640 - 226;
    screen.window().resize({width, 3200});
    screen.settle();
    EXPECT_LE(rightmostEdge(screen.window().host().root()), width);
}
