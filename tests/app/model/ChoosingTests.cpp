#include "core/analysis/LargeFiles.h"
#include "platform/system/Preferences.h"
#include "tests/app/model/ModelTest.h"
#include "tests/support/TreeBuilder.h"

#include <filesystem>

using namespace testing;

namespace {

struct Choosing : ModelTest {
    /// Shows a tree of the home written by hand, with these findings on the Developer screen.
    void show(const std::vector<TreeItem>& items, std::vector<Finding> findings = {}) {
        model.launch();
        model->finishScan({.tree = makeTree(TemporaryHome::path(), items),
                           .developer = Report({{.id = "group", .sections = {{.findings = std::move(findings)}}}})});
    }

    NodeId nodeAt(std::string_view relative) { return *model->result()->tree->node(TemporaryHome::path(relative)); }
};

using Settings = ModelTest;

} // namespace

TEST_F(Choosing, TenThousandTicksNotifyOnceAndNoChangeNotifiesNobody) {
    show({});
    int runs = 0;
    const Binding watcher([&] { ++runs, model->selectedBytes(); });
    std::vector<Finding> findings;
    for (int number = 0; number < 10'000; ++number)
        findings.push_back(findingAt("f" + std::to_string(number)));

    model->setSelected(findings, true, "Explore");
    scheduler.settle();
    model->setSelected({findings[0]}, true, "Explore");
    model->setSelected({findingAt("never chosen")}, false, "Explore");
    scheduler.settle();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(model->selectedBytes(), 10'000);
}

TEST_F(Choosing, UntickingOnePathLeavesItsFindingMixedAndResized) {
    Finding pair = findingAt("a");
    pair.id = "pair";
    pair.paths.push_back(TemporaryHome::path("b"));
    show({{"a", 100}, {"b", 20}});

    model->setSelected({pair}, true, "Developer");
    model->setSelected({findingAt("a")}, false, "Explore");
    EXPECT_EQ(model->checkState(pair), CheckState::mixed);
    EXPECT_EQ(model->selectedBytes(), 20);
}

TEST_F(Choosing, WhatIsOrHoldsSomethingManualCannotBeTicked) {
    const Finding machine = Finding::make({.id = "vm",
                                           .title = "The VM",
                                           .paths = {TemporaryHome::path("tools/vm")},
                                           .tier = Tier::manual,
                                           .explanation = "Use its command.",
                                           .command = "sh -c prune"});
    show({{"tools/vm/disk", 9}}, {machine});

    const Finding inside = model->enriched(findingAt("tools/vm/disk"));
    EXPECT_EQ(inside.note, "Remove with its app");
    EXPECT_EQ(inside.command, machine.command);
    EXPECT_EQ(model->enriched(findingAt("tools")).note, "Holds The VM");
    model->setSelected({findingAt("tools"), findingAt("tools/vm/disk")}, true, "Explore");
    EXPECT_TRUE(model->selection->isEmpty());
}

TEST_F(Choosing, ChoosingTheScansOwnFindingsAgainTreatsEachAsTheCurrentScanDoes) {
    const Finding machine = Finding::make({.id = "vm",
                                           .title = "The VM",
                                           .paths = {TemporaryHome::path("tools/vm")},
                                           .tier = Tier::manual,
                                           .explanation = "Use its command."});
    const auto pick = [&] {
        std::vector<const Finding*> found;
        for (const Finding& finding : model->result()->developer.groups[0].sections[0].findings)
            found.push_back(&finding);
        return found;
    };
    const auto chosen = [&] {
        std::vector<std::string> ids;
        for (const auto& [id, item] : model->selection->items())
            ids.emplace_back(id);
        std::ranges::sort(ids);
        return ids;
    };
    const std::vector<TreeItem> home = {{"tools/vm/disk", 9}, {"cache/a", 5}};
    show(home, {findingAt("tools"), findingAt("cache")});
    for (int round = 0; round < 2; ++round) {
        model->setSelected(pick(), true, "Developer");
        EXPECT_THAT(chosen(), ElementsAre(findingAt("cache").id, findingAt("tools").id));
        model->setSelected(pick(), false, "Developer");
    }

    // A scan that finds the manual one below the folder holds the folder back, however often it is asked, and a large
    // file inside the manual one defers to it.
    ScanResult scanned{
        .tree = makeTree(TemporaryHome::path(), home),
        .developer =
            Report({{.id = "group", .sections = {{.findings = {machine, findingAt("tools"), findingAt("cache")}}}}})};
    for (const char* name : {"cache/a", "tools/vm/disk"}) {
        const std::string path = TemporaryHome::path(name);
        scanned.largeFiles.push_back({.node = *scanned.tree->node(path), .name = name, .path = path, .bytes = 9});
    }
    model->finishScan(std::move(scanned));
    for (int round = 0; round < 2; ++round) {
        model->setSelected(pick(), true, "Developer");
        EXPECT_THAT(chosen(), ElementsAre(findingAt("cache").id));
        model->setSelected(pick(), false, "Developer");
    }
    // And so do the suggestions, which share them, and those of the large files, which are made for the list.
    const SharedList<Suggestion> offered = model->sharedSuggestions();
    const std::vector<const Suggestion*> suggested =
        mapped(*offered, [](const Suggestion& suggestion) { return &suggestion; });
    std::vector<std::string> expected = {findingAt("cache").id, model->result()->largeFiles[0].finding().id};
    std::ranges::sort(expected);
    for (int round = 0; round < 2; ++round) {
        model->setSelected(suggested, true, "Review Cleanup");
        EXPECT_EQ(chosen(), expected);
        model->setSelected(suggested, false, "Review Cleanup");
    }
    // A copy, which lies nowhere in the scan, is treated alike.
    model->setSelected({findingAt("tools")}, true, "Explore");
    EXPECT_TRUE(model->selection->isEmpty());
}

TEST_F(Choosing, WhatTheBackgroundWorksOutForOneResultIsNeverTakenForTheNext) {
    // The same findings twice, but the second result knows an app that keeps a manual item below one of them and
    // data below the other.
    const auto scannedWith = [&](bool knowsTheApp) {
        ScanResult scanned{
            .tree = makeTree(TemporaryHome::path(), {{"tools/vm/disk", 9}, {"cache/a", 5}}),
            .developer =
                Report({{.id = "group", .sections = {{.findings = {findingAt("tools"), findingAt("cache")}}}}})};
        const std::vector<std::string> app = {"com.example.tool"};
        if (knowsTheApp)
            scanned.apps.apps.push_back(
                {.name = "Tool",
                 .bundleID = app[0],
                 .path = "/Applications/Tool.app",
                 .data = {Finding::make({.id = "vm",
                                         .title = "The VM",
                                         .paths = {TemporaryHome::path("tools/vm")},
                                         .tier = Tier::manual,
                                         .bundleIDs = app}),
                          Finding::make({.id = "data", .paths = {TemporaryHome::path("cache/a")}, .bundleIDs = app})}});
        return scanned;
    };
    using Chosen = std::map<std::string, std::vector<std::string>>;
    const auto choose = [&](bool ofSuggestions) {
        if (ofSuggestions) {
            const SharedList<Suggestion> offered = model->sharedSuggestions();
            model->setSelected(mapped(*offered, [](const Suggestion& suggestion) { return &suggestion; }), true,
                               "Review Cleanup");
        } else {
            const auto& findings = model->result()->developer.groups[0].sections[0].findings;
            model->setSelected(mapped(findings, [](const Finding& finding) { return &finding; }), true, "Developer");
        }
        Chosen chosen;
        for (const auto& [id, item] : model->selection->items())
            chosen.emplace(id, item->bundleIDs);
        model->clearSelection();
        return chosen;
    };
    const Chosen withoutTheApp = {{findingAt("cache").id, {}}, {findingAt("tools").id, {}}};
    const Chosen withTheApp = {{findingAt("cache").id, {"com.example.tool"}}};

    model.launch();
    model->finishScan(scannedWith(false));
    scheduler.holdBackground();
    scheduler.runPosted();
    // The first result's verdicts are all worked out, and come once the second result is shown, before its own.
    model->finishScan(scannedWith(true));
    scheduler.releaseBackground();
    scheduler.finishBackground();
    scheduler.holdBackground();
    scheduler.settle();
    EXPECT_EQ(choose(false), withTheApp);
    EXPECT_EQ(choose(true), withTheApp);

    // Its own verdicts say which findings change, and those are still changed when chosen.
    scheduler.releaseBackground();
    scheduler.settle();
    for (const bool ofSuggestions : {false, true})
        EXPECT_EQ(choose(ofSuggestions), withTheApp);
    model->finishScan(scannedWith(false));
    scheduler.settle();
    for (const bool ofSuggestions : {false, true})
        EXPECT_EQ(choose(ofSuggestions), withoutTheApp);
}

TEST_F(Choosing, ContentsAreJudgedInTheBackgroundAgainstTheCurrentScan) {
    show({{"media/x", 1}});
    const std::vector items{CleanupItem::from(findingAt("media"), "Explore"),
                            CleanupItem::from(findingAt("code"), "Explore")};
    scheduler.holdBackground();
    EXPECT_TRUE(model->contentsCheck(items).pending);
    scheduler.settle();

    model->finishScan({.tree = makeTree(TemporaryHome::path(), {{"media/P.photoslibrary/a", 7}, {"code/.git/HEAD"}})});
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_EQ(model->contentsCheck(items),
              (AppModel::ContentsSummary{.blocked = items[0].paths, .blockedBytes = 7, .warned = {items[1]}}));
}

TEST_F(Choosing, AContentsCheckOfItemsSharedWithTheLastOneAnswersAsAFreshOne) {
    show({{"media/P.photoslibrary/a", 7}, {"code/.git/HEAD"}, {"other/x", 1}});
    const std::vector made{CleanupItem::from(findingAt("media"), "Explore"),
                           CleanupItem::from(findingAt("code"), "Explore"),
                           CleanupItem::from(findingAt("other"), "Explore")};
    const SharedItems all(made);
    EXPECT_TRUE(model->contentsCheck(all).pending);
    scheduler.settle();

    const AppModel::ContentsSummary whole{.blocked = made[0].paths, .blockedBytes = 7, .warned = {made[1]}};
    EXPECT_EQ(model->contentsCheck(all), whole);
    EXPECT_EQ(model->contentsCheck(SharedItems({all.shared(1), all.shared(2)})),
              (AppModel::ContentsSummary{.warned = {made[1]}}));
    EXPECT_EQ(model->contentsCheck(SharedItems({all.shared(2), all.shared(0)})),
              (AppModel::ContentsSummary{.blocked = made[0].paths, .blockedBytes = 7}));
    EXPECT_EQ(model->contentsCheck(all), whole);
}

TEST_F(Choosing, ALaterBatchOfContentsJoinsTheVerdictsAlreadyKnown) {
    show({{"media/P.photoslibrary/a", 7}, {"code/.git/HEAD"}});
    const std::vector made{CleanupItem::from(findingAt("media"), "Explore"),
                           CleanupItem::from(findingAt("code"), "Explore")};
    EXPECT_TRUE(model->contentsCheck(SharedItems({made[0]})).pending);
    scheduler.settle();
    EXPECT_FALSE(model->contentsCheck(SharedItems({made[0]})).pending);
    EXPECT_TRUE(model->contentsCheck(SharedItems(made)).pending);
    scheduler.settle();
    EXPECT_EQ(model->contentsCheck(SharedItems(made)),
              (AppModel::ContentsSummary{.blocked = made[0].paths, .blockedBytes = 7, .warned = {made[1]}}));
}

TEST_F(Choosing, ExploreGoesBackAndForwardLikeABrowser) {
    show({{"a/b/file", 1}, {"c/"}});
    model->explore(nodeAt("a"));
    model->explore(nodeAt("a/b/file"));
    EXPECT_EQ(model->exploreNode(), nodeAt("a/b"));
    model->exploreGoBack();
    model->exploreGoBack();
    model->exploreGoUp();
    model->exploreGoForward();
    EXPECT_EQ(model->exploreNode(), nodeAt("a"));
    model->explore(nodeAt("c"));
    EXPECT_THAT(model->exploreForward(), IsEmpty());
    EXPECT_THAT(model->exploreBack(), ElementsAre(FileTree::root, nodeAt("a")));
}

TEST_F(Choosing, ACommandThatIsNotRunIsCopied) {
    model.launch();
    model->runInTerminal("make clean", false);
    model.workspace.hasTerminal = false;
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"sample", true, "This is sample data"},
        {"one\ntwo", false, "That command is more than one line"},
        {"nowhere", false, "Couldn't open a terminal."},
    };
    for (const auto& [command, fromSampleData, message] : cases) {
        model->runInTerminal(command, fromSampleData);
        EXPECT_EQ(model.workspace.clipboard, command);
        EXPECT_THAT(model->errorMessage(), Optional(StartsWith(message)));
    }
    EXPECT_THAT(model.workspace.commands, ElementsAre("make clean"));
}

TEST_F(Settings, SurviveARestart) {
    model.launch();
    model->setAppearance(AppearanceChoice::dark);
    model->setDockDisplay(DockMemoryDisplay::off);
    model->setInactiveDays(45);
    model->setPreselectRecommended(false);
    model->setExcludedPaths({"/z", "/a"});
    model->setPlace(Place::desktop, false);
    model->setTestMode(true);

    model.launch();
    EXPECT_EQ(model->appearance(), AppearanceChoice::dark);
    EXPECT_EQ(model->dockDisplay(), DockMemoryDisplay::off);
    EXPECT_EQ(model->inactiveDays(), 45);
    EXPECT_FALSE(model->preselectRecommended());
    EXPECT_THAT(model->excludedPaths(), ElementsAre("/z", "/a"));
    EXPECT_THAT(model->enabledPlaces(), AllOf(SizeIs(4), Not(Contains(Place::desktop))));
    EXPECT_TRUE(model->testMode());
}

TEST_F(Settings, AValueOfTheWrongTypeGivesItsDefault) {
    TemporaryHome::write(Preferences::defaultPath(), R"({"appearance": "Dark", "inactiveDays": "45", "testMode": 1,
        "preselectRecommended": 0, "excludedPaths": ["/a", 1], "places.enabled": "desktop", "places.answers.v2": []})");
    model.launch();
    EXPECT_EQ(model->appearance(), AppearanceChoice::system);
    EXPECT_EQ(model->inactiveDays(), 90);
    EXPECT_FALSE(model->testMode());
    EXPECT_TRUE(model->preselectRecommended());
    EXPECT_THAT(model->excludedPaths(), IsEmpty());
    EXPECT_THAT(model->enabledPlaces(), SizeIs(5));
}

TEST_F(Settings, ASelfTestForcesTestModeAndKeepsItsHistoryApart) {
    TemporaryHome::write("file");
    model.launch({"--selftest", TemporaryHome::scratch("selftest")});
    model->setTestMode(false);
    EXPECT_TRUE(clean({"file"}).isTest);
    model.quit();
    EXPECT_TRUE(TemporaryHome::exists(TemporaryHome::scratch("selftest/History.json")));
    EXPECT_THAT(model.launch().history(), IsEmpty());
}

TEST_F(Choosing, SuggestionsAreTheSelectableFindingsOfEachScreenInTheirOrder) {
    const auto some = [](std::string_view prefix, int count) {
        std::vector<Finding> findings;
        for (int number = 0; number < count; ++number) {
            Finding finding = findingAt(std::string(prefix) + std::to_string(number));
            finding.allowsSelection = number % 3 != 1;
            findings.push_back(std::move(finding));
        }
        return findings;
    };
    const std::vector<Finding> developer = some("build-", 7);
    const std::vector<Finding> junk = some("cache-", 5);
    const std::vector<Finding> leftovers = some("leftover-", 4);
    model.launch();
    ScanResult scanned{.tree = makeTree(TemporaryHome::path(), {{"large/movie", 90}, {"large/disk", 80}})};
    scanned.developer =
        Report({{.id = "a", .sections = {{.findings = {developer[0], developer[1]}}}},
                {.id = "b",
                 .sections = {{.findings = {developer[2]}}, {.findings = {developer.begin() + 3, developer.end()}}}}});
    scanned.junk = Report({{.id = "junk", .sections = {{.findings = junk}}}});
    scanned.apps.leftovers = {.id = "leftovers",
                              .sections = {{.findings = {leftovers.begin(), leftovers.begin() + 2}},
                                           {.findings = {leftovers.begin() + 2, leftovers.end()}}}};
    for (const char* name : {"movie", "disk"}) {
        const std::string path = TemporaryHome::path("large/") + name;
        scanned.largeFiles.push_back({.node = *scanned.tree->node(path), .name = name, .path = path, .bytes = 90});
    }
    model->finishScan(std::move(scanned));

    std::vector<Suggestion> expected;
    const auto offer = [&](const std::vector<Finding>& findings, Screen screen) {
        for (const Finding& finding : findings)
            if (finding.allowsSelection) expected.push_back({finding, Screens::title(screen)});
    };
    offer(developer, Screen::developer);
    offer(junk, Screen::junk);
    offer(leftovers, Screen::apps);
    offer(mapped(model->result()->largeFiles, &LargeItem::finding), Screen::largeFiles);
    ASSERT_EQ(expected.size(), 13u);
    EXPECT_EQ(model->suggestions(), expected);

    // They share the result's findings, yet keep no result alive once the next one has come and the old one has been
    // let go of in the background.
    const std::weak_ptr<const ScanResult> old = model->result();
    model->finishScan({.tree = makeTree(TemporaryHome::path(), {{"other", 1}})});
    scheduler.settle();
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(model->suggestions().empty());
}

TEST_F(Choosing, AFileWithOtherNamesFreesNothingUntilEveryNameIsChosen) {
    TemporaryHome::write("Reports/report-data.csv", std::string(3'000'000, 'r'));
    std::filesystem::create_hard_link(TemporaryHome::path("Reports/report-data.csv"),
                                      TemporaryHome::path("Reports/report-data-hardlink.csv"));
    TemporaryHome::write("Reports/notes.txt", std::string(2'000'000, 'n'));
    model.launch();
    scanHome();
    const FileTree& tree = *model->result()->tree;
    const auto nameAt = [&](std::string_view relative) {
        // As Explore offers it: the name with what the tree counts there.
        const NodeId node = *tree.node(TemporaryHome::path(relative));
        return Finding::make(
            {.id = "explore:" + tree.path(node), .paths = {tree.path(node)}, .bytes = tree.size(node)});
    };
    const std::vector<LargeItem> large =
        LargeFiles::find(tree, {.minimumBytes = 1'000'000}, Dates::now(), TemporaryHome::path());
    ASSERT_THAT(large, SizeIs(2)) << "the data is listed once, under one of its names";
    const LargeItem& shared = large[0].otherNames ? large[0] : large[1];
    const LargeItem& plain = large[0].otherNames ? large[1] : large[0];
    EXPECT_THAT(shared.finding().note, Optional(std::string("Shares its data with 1 other name")));
    EXPECT_EQ(plain.finding().note, std::nullopt);
    const std::string twin =
        shared.name == "report-data.csv" ? "Reports/report-data-hardlink.csv" : "Reports/report-data.csv";

    const std::int64_t plainBytes = plain.bytes;
    const std::tuple<const char*, std::vector<Finding>, std::int64_t> cases[] = {
        {"one name", {shared.finding()}, 0},
        {"one name and another file", {shared.finding(), plain.finding()}, plainBytes},
        {"the other name alone", {nameAt(twin)}, 0},
        {"both names", {shared.finding(), nameAt(twin)}, shared.bytes},
        {"the folder of both", {nameAt("Reports")}, nameAt("Reports").bytes},
    };
    for (const auto& [what, chosen, frees] : cases) {
        model->clearSelection();
        model->setSelected(chosen, true, "Large & Old Files");
        EXPECT_EQ(model->selectedBytes(), frees) << what;
        EXPECT_EQ(model->keptByOtherNames(model->selectionState()) + frees,
                  sumOf(model->selectionState(), &CleanupItem::bytes))
            << what;
    }
}
