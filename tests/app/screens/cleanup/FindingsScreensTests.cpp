#include "app/model/SnapshotNotification.h"
#include "app/screens/cleanup/AppTable.h"
#include "app/screens/cleanup/AppsView.h"
#include "app/screens/cleanup/DeveloperView.h"
#include "app/screens/cleanup/JunkView.h"
#include "app/screens/cleanup/UninstallPlan.h"
#include "platform/system/Privacy.h"
#include "tests/core/analysis/AnalysisFixture.h"
#include "tests/support/AppBundles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestModel.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::Contains;
using testing::StartsWith;

namespace {

struct FindingsScreens : testing::Test {
    FindingsScreens() { model.launch().setPreselectRecommended(false); }

    void show(ui::View (*screen)(AppModel*)) {
        driver.emplace([this, screen] { return screen(&*model); }, ui::Size{1000, 900});
    }

    void scan() {
        model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
        driver->waitUntil([&] { return model->result() != nullptr; });
    }

    /// Shows the Developer screen with one group, "Tools", of these sections, open unless `isOpen` is false.
    void showGroup(std::vector<FindingSection> sections, bool isOpen = true) {
        show(DeveloperView);
        scan();
        ScanResult scanned = *model->result();
        scanned.developer = Report({{"tools", "Tools", "hammer", "What tools leave.", std::move(sections)}});
        model->finishScan(std::move(scanned));
        if (isOpen) driver->click("Expand All");
    }

    /// A finding that is named after its path in the home, unless `fields` says otherwise.
    static Finding at(const std::string& name, Finding fields = {.bytes = 1'000}) {
        fields.id = fields.title = name;
        if (fields.paths.empty()) fields.paths = {TemporaryHome::path(name)};
        return Finding::make(std::move(fields));
    }

    std::vector<std::string> chosenTitles() { return mapped(model->selectionState(), &CleanupItem::title); }

    void chooseFromMenu(const Target& button, const std::string& item) {
        driver->click(button);
        driver->choose(item);
    }

    TestModel model{testApplication().scheduler()};
    std::optional<Driver> driver;
};

TEST_F(FindingsScreens, ShowNothingWithoutAScanAndSayWhenNothingWasFound) {
    show(JunkView);
    EXPECT_THAT(driver->texts(), IsEmpty());
    scan();
    EXPECT_TRUE(driver->shows("Your computer is already tidy*"));
    EXPECT_TRUE(driver->shows("found"));
    EXPECT_FALSE(driver->isEnabled("Select Safe Items"));

    model->hasFullDiskAccess = false;
    EXPECT_EQ(driver->shows("Allow Full Disk Access*"), Privacy::hasAccessSettings());
    model->hasFullDiskAccess = true;
    EXPECT_FALSE(driver->shows("Allow Full Disk Access*"));
    model->result = nullptr;
    EXPECT_THAT(driver->texts(), IsEmpty());
}

TEST_F(FindingsScreens, AnotherInactivityAnalysesAgainAndLeavesCardsOpen) {
    for (const int idleDays : {200, 900}) {
        const std::string project = "Projects/idle-" + std::to_string(idleDays);
        TemporaryHome::write(project + "/package.json", "{}");
        TemporaryHome::writeBytes(project + "/node_modules/pad/index.js", 2'000'000);
        TemporaryHome::setModified(project, Dates::now() - idleDays * Dates::day);
    }
    show(DeveloperView);
    scan();
    SnapshotObserver::post(SnapshotNotification::snapshotExpandAll);
    EXPECT_EQ(driver->count("Actions"), 2);
    driver->click("Select Safe Items");
    EXPECT_EQ(chosenTitles().size(), 2u);
    EXPECT_EQ(model->selectionState().at(0).source, "Developer");

    EXPECT_EQ(driver->value("Projects count as inactive after"), "3 months");
    chooseFromMenu("Projects count as inactive after", "1 year");
    EXPECT_EQ(model->inactiveDays(), 365);
    driver->waitUntil([&] { return driver->shows("Build folders in active projects"); });
    EXPECT_TRUE(driver->shows("idle-900"));
    EXPECT_FALSE(driver->shows("idle-200"));
    driver->click("Expand All");
    driver->click("Collapse All");
    EXPECT_FALSE(driver->shows("Actions"));
}

TEST_F(FindingsScreens, RowsSectionsAndGroupsTickEachOther) {
    showGroup({{.id = "1", .title = "First", .findings = {at("a"), at("b")}}, {.id = "2", .findings = {at("c")}}});
    EXPECT_TRUE(driver->shows("3 items"));
    driver->click({"1 KB", "a"});
    EXPECT_THAT(chosenTitles(), ElementsAre("a"));
    EXPECT_EQ(driver->value("First"), "Partly selected");
    EXPECT_TRUE(driver->shows("1 KB selected"));

    driver->click("First");
    EXPECT_EQ(driver->value("First"), "Selected");
    EXPECT_EQ(driver->value("Tools"), "Partly selected");
    driver->click("Tools");
    EXPECT_THAT(chosenTitles(), ElementsAre("a", "b", "c"));
    driver->click("b");
    EXPECT_THAT(chosenTitles(), ElementsAre("a", "c"));

    model->setSelected({at("elsewhere")}, true, "Explore");
    driver->click("Deselect All");
    EXPECT_THAT(chosenTitles(), ElementsAre("elsewhere"));
    driver->click("What tools leave.");
    EXPECT_FALSE(driver->shows("a"));
}

TEST_F(FindingsScreens, OnAGroupCardSpaceTicksTheGroupAndReturnOpensIt) {
    showGroup({{.id = "1", .findings = {at("a"), at("b", {.allowsSelection = false})}}}, false);
    for (int presses = 0; presses < 20 && !driver->focused().starts_with("Tools,"); ++presses)
        driver->press("Tab");
    ASSERT_THAT(driver->focused(), StartsWith("Tools,"));
    driver->press("Space");
    EXPECT_THAT(chosenTitles(), ElementsAre("a"));
    EXPECT_FALSE(driver->shows("a"));
    driver->press("Space");
    EXPECT_THAT(chosenTitles(), IsEmpty());
    driver->press("Return");
    EXPECT_TRUE(driver->shows("a"));
    EXPECT_THAT(chosenTitles(), IsEmpty());
}

TEST_F(FindingsScreens, AFindingThatTurnsOutManualDoesNotCountInItsGroup) {
    showGroup({{.id = "1", .title = "Machines", .findings = {at("vm"), at("vm/disk", {.tier = Tier::manual})}},
               {.id = "2", .findings = {at("cache"), at("kept", {.allowsSelection = false})}}});
    EXPECT_FALSE(driver->isEnabled("Machines"));
    EXPECT_EQ(driver->help("vm"), "Remove this with the command or app described");
    EXPECT_EQ(driver->help("kept"), "Kept");
    driver->click("Holds vm/disk");
    EXPECT_THAT(chosenTitles(), IsEmpty());

    driver->click("Tools");
    EXPECT_THAT(chosenTitles(), ElementsAre("cache"));
    EXPECT_EQ(driver->value("Tools"), "Selected");
    driver->click("Tools");
    EXPECT_THAT(chosenTitles(), IsEmpty());
}

TEST_F(FindingsScreens, TheMenuCopiesEveryPathAndShowsTheFirst) {
    const std::string first = TemporaryHome::write("logs/first");
    showGroup({{.id = "1",
                .findings = {at("logs", {.paths = {first, "/second"}}), at("gone", {.command = "tool clean"}),
                             Finding::make({.id = "bare", .title = "bare"})}}});
    EXPECT_FALSE(driver->isEnabled({"Actions", "bare"}));
    driver->click({"Actions", "gone"});
    EXPECT_THAT(driver->menuItems(), ElementsAre("Show in File Manager", "Preview", "Copy Path", "-", "Copy Command"));
    driver->closeMenu();

    for (const char* item : {"Copy Path", "Show in File Manager", "Open in Explore"})
        chooseFromMenu({"Actions", "logs"}, item);
    EXPECT_EQ(model.workspace.clipboard, first + "\n/second");
    EXPECT_THAT(model.workspace.revealed, ElementsAre(first));
    EXPECT_EQ(model->screen(), Screen::explore);
    EXPECT_THAT(chosenTitles(), IsEmpty());
}

TEST_F(FindingsScreens, TheCommandShownIsExactlyTheOneThatRuns) {
    const std::string command = R"(tool  prune '<b>a & b</b>' "$HOME" \; é)";
    showGroup({{.id = "1", .findings = {at("disk", {.tier = Tier::manual, .command = command})}}});
    chooseFromMenu("How to Remove", "Run in a Terminal…");
    EXPECT_THAT(driver->texts(), Contains(command + "\n\nIt runs right away in a new terminal window, as you."));
    driver->press("Return");
    EXPECT_THAT(model.workspace.commands, IsEmpty());
    driver->press("Escape");

    chooseFromMenu("How to Remove", "Run in a Terminal…");
    ScanResult later = *model->result();
    later.developer.groups[0].sections[0].findings[0].command = "something else";
    model->finishScan(std::move(later));
    driver->click("Run in a Terminal");
    EXPECT_THAT(model.workspace.commands, ElementsAre(command));

    model->setTestMode(true);
    chooseFromMenu("How to Remove", "Run in a Terminal…");
    EXPECT_TRUE(driver->shows("Test running this in a terminal?"));
    driver->click("Run Test");
    EXPECT_EQ(model->testLog->at(0).detail, "something else");
    EXPECT_THAT(model.workspace.commands, ElementsAre(command));
}

TEST_F(FindingsScreens, CommandsOfTheSampleCanOnlyBeCopied) {
    show(DeveloperView);
    model->loadDemo();
    driver->click("Expand All");
    driver->scrollTo("Command");
    driver->click("Command");
    EXPECT_THAT(driver->menuItems(), ElementsAre("(Run in a Terminal…)", "Copy Command"));
    driver->choose("Copy Command");
    EXPECT_EQ(model.workspace.clipboard, driver->help("Command"));
}

TEST(AppTable, FiltersByNameAndSortsStably) {
    const std::vector<InstalledApp> apps{
        {.name = "Tool 10", .appBytes = 5, .lastUsed = 200},
        {.name = "tool 9", .appBytes = 1, .data = {{.bytes = 4}}},
        {.name = "Éditeur", .appBytes = 2, .lastUsed = 100},
    };
    const struct {
        const char* search;
        ui::SortOrder order;
        std::vector<std::string> names;
    } cases[] = {
        {"", {AppTable::total, true}, {"Tool 10", "tool 9", "Éditeur"}},
        {"", {AppTable::total}, {"Éditeur", "Tool 10", "tool 9"}},
        {"", {AppTable::appBytes}, {"tool 9", "Éditeur", "Tool 10"}},
        {"", {AppTable::dataBytes, true}, {"tool 9", "Tool 10", "Éditeur"}},
        {"", {AppTable::lastUsed, true}, {"Tool 10", "Éditeur", "tool 9"}},
        {"TOOL ", {AppTable::name}, {"tool 9", "Tool 10"}},
        {"édit", {}, {"Éditeur"}},
        {"edit", {}, {}},
    };
    for (const auto& [search, order, names] : cases)
        EXPECT_EQ(mapped(AppTable::rows(apps, search, order), &InstalledApp::name), names) << search << order.column;

    EXPECT_FALSE(AppTable::isLongUnused(apps[2], 100 + 31'536'000));
    EXPECT_TRUE(AppTable::isLongUnused(apps[2], 101 + 31'536'000));
    EXPECT_FALSE(AppTable::isLongUnused(apps[1], 1e10));
}

/// A home with the app Foo, its data, and a folder that Foo Beta may use too.
struct AppsScreen : FindingsScreens {
    /// Apps here are desktop entries: these tests are of a Mac's bundles and what their Info.plist tells.
    const PretendedAppBundles bundles;
    static constexpr const char* bundle = "Applications/Foo.app";
    static constexpr const char* cache = "Library/Caches/com.foo.app";
    static constexpr const char* settings = "Library/Preferences/com.foo.app.plist";
    static constexpr const char* shared = "Library/Application Support/Foo";

    AppsScreen() {
        writeApp(bundle, "com.foo.app");
        writeApp("Applications/Foo Beta.app", "com.foo.beta");
        TemporaryHome::writeBytes(std::string(cache) + "/blob", 300'000);
        TemporaryHome::write(settings, "mine");
        TemporaryHome::write(std::string(shared) + "/notes", "ours");
        TemporaryHome::writeBytes("Library/Application Support/com.gone.app/store", 3'000'000);
        show(AppsView);
        scan();
    }

    void openSheet() { driver->click("Uninstall Foo…"); }

    static std::vector<std::string> stillThere() {
        return filtered(std::vector<std::string>{bundle, cache, settings, shared}, TemporaryHome::exists);
    }
};

TEST_F(AppsScreen, AnAppIsUninstalledWithItsDataAndCanBePutBack) {
    openSheet();
    EXPECT_TRUE(driver->shows("3 items · *"));
    model->cleaning = CleaningProgress();
    EXPECT_FALSE(driver->isEnabled("Uninstall"));
    model->cleaning = std::nullopt;

    driver->click("Uninstall");
    driver->waitUntil([&] { return model->finishedSession->has_value(); });
    EXPECT_THAT(stillThere(), ElementsAre(shared));
    const CleanupSession session = model->history->at(0);
    EXPECT_EQ(session.records.size(), 3u);
    for (const CleanupRecord& record : session.records)
        EXPECT_TRUE(record.isInTrash() && TemporaryHome::exists(*record.trashedPath)) << record.originalPath;
    driver->waitUntil([&] { return driver->shows("Installed Apps (1)"); });

    model->restoreAll(session.id);
    driver->waitUntil([&] { return !model->cleaning(); });
    EXPECT_THAT(stillThere(), ElementsAre(bundle, cache, settings, shared));
    EXPECT_EQ(TemporaryHome::read(settings), "mine");
}

TEST_F(AppsScreen, OnlyWhatIsTickedIsTestedOrAddedToTheCleanup) {
    model->setTestMode(true);
    driver->doubleClick("Foo");
    driver->click("Settings");
    driver->click("Test Uninstall");
    driver->waitUntil([&] { return model->finishedSession->has_value(); });
    EXPECT_THAT(mapped(model->history->at(0).records, &CleanupRecord::originalPath),
                ElementsAre(TemporaryHome::path(bundle), TemporaryHome::path(cache)));
    EXPECT_THAT(stillThere(), ElementsAre(bundle, cache, settings, shared));

    openSheet();
    driver->press("Escape");
    EXPECT_THAT(chosenTitles(), IsEmpty());
    driver->rightClick("Foo");
    EXPECT_THAT(driver->menuItems(), ElementsAre("Uninstall…", "Show in File Manager", "Open in Explore"));
    driver->choose("Uninstall…");
    driver->click("Add to Cleanup");
    EXPECT_EQ(chosenTitles().size(), 3u);
    EXPECT_EQ(model->selectionState().at(0).source, "Apps & Leftovers");
    EXPECT_FALSE(driver->window().hasSheet());
}

TEST_F(AppsScreen, AnOpenAppMustQuitFirst) {
    const std::string program = TemporaryHome::makeFolder(std::string(bundle) + "/Contents/MacOS") + "/foo";
    std::filesystem::copy_file("/bin/sleep", program);
    TemporaryHome::write(".local/share/applications/com.foo.app.desktop",
                         "[Desktop Entry]\nType=Application\nName=Foo\nExec=" + program + "\n");
    ChildProcess running({program, "600"});
    ASSERT_TRUE(eventually([&] { return RunningApps::find(running.pid()).has_value(); }));

    openSheet();
    EXPECT_TRUE(driver->shows("Foo is open. Quit it before uninstalling."));
    EXPECT_FALSE(driver->isEnabled("Uninstall"));
    driver->click("Quit Foo");
    driver->waitUntil([&] { return driver->isEnabled("Uninstall"); });
    EXPECT_FALSE(driver->shows("Quit Foo"));
}

TEST_F(AppsScreen, ThePlanNamesTheProgramsInTheWay) {
    const InstalledApp app = model->result()->apps.apps.at(0);
    const auto inner = [&](int pid, const char* name) { return OpenFiles::Program{pid, name, app.path}; };
    const auto notes = [](const UninstallPlan& plan) {
        return filtered(mapped(plan.entries, &UninstallPlan::Entry::inUseNote), [](auto& note) { return note != ""; });
    };
    OpenFiles::ProgramsByPath programs{{app.path, {inner(1, "Sync"), inner(2, "Sync")}},
                                       {TemporaryHome::path(cache), {{3, "vim"}, {4, "less"}}},
                                       {TemporaryHome::path(shared), {{3, "vim"}}}};
    UninstallPlan plan = UninstallPlan::make(*model, app, UninstallPlan::sharedData(app), {}, programs);
    EXPECT_EQ(plan.backgroundNote, "Sync is running from inside the app, in the background. The app can still be moved "
                                   "to the Trash, as in the file manager; what it has open stays until it stops.");
    EXPECT_THAT(notes(plan), ElementsAre("less, vim are using it, so it will be skipped."));

    programs[app.path].push_back(inner(5, "Agent"));
    plan = UninstallPlan::make(*model, app, {}, {{.process = {.pid = 4}}}, programs);
    EXPECT_THAT(plan.backgroundNote, testing::MatchesRegex("Agent, Sync are .* they have open .* they stop\\."));
    EXPECT_EQ(notes(plan), std::vector<std::string>(2, "vim is using it, so it will be skipped."));
}

TEST_F(AppsScreen, LeftoversAreTickedAndTheSearchOutlivesTheTab) {
    driver->fill("Search apps", "BETA");
    EXPECT_EQ(driver->count("Uninstall *"), 1);
    driver->click("Leftovers (1)");
    driver->click(model->result()->apps.leftovers.title);
    EXPECT_EQ(model->selectionState().at(0).source, "Apps & Leftovers");
    driver->click("Installed Apps (2)");
    EXPECT_EQ(driver->count("Uninstall *"), 1);
}

TEST_F(AppsScreen, TheSampleCannotBeUninstalled) {
    model->loadDemo();
    driver->waitUntil([&] { return model->isSample(); });
    // Its apps are desktop entries, as every app is here: none is listed to be uninstalled, and no sheet offers it.
    SnapshotObserver::post(SnapshotNotification::snapshotUninstall);
    EXPECT_FALSE(driver->shows("Uninstall*") || driver->shows("Installed Apps*"));
    EXPECT_TRUE(driver->shows("PhotoMagic"));
}

} // namespace

TEST_F(FindingsScreens, AFindingWhoseCommandRanSaysSoAndCanNoLongerBeTicked) {
    TemporaryHome::writeBytes(".cache/go-build/00/a-d", 3'000'000);
    show(DeveloperView);
    scan();
    driver->click("Expand All");
    driver->click({"Go build cache"});
    ASSERT_TRUE(driver->shows("3 MB selected"));

    driver->click({"Command", "Go build cache"});
    driver->choose("Run in a Terminal…");
    driver->click("Run in a Terminal");
    EXPECT_THAT(model.workspace.commands, testing::ElementsAre("go clean -cache"));
    EXPECT_TRUE(driver->shows("Its command ran. Scan again to see what's left."));
    EXPECT_FALSE(driver->shows("3 MB selected"));
    driver->click({"Go build cache"});
    EXPECT_THAT(chosenTitles(), testing::IsEmpty()) << "it can't be ticked again before a new scan";
}
