#include "app/model/BusyPaths.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/UserFolders.h"
#include "tests/app/model/ModelTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OrdinaryUser.h"

#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>

using namespace testing;
using enum CleanupRecord::Outcome;

namespace {

struct Cleanups : ModelTest {
    static bool isTrashEmpty() { return std::filesystem::is_empty(TrashFolder::ofHome(TemporaryHome::path())); }

    void walkTheMainRoad() {
        const std::string idle = writeProject("idle", 400);
        const std::string active = writeProject("active", 1);
        model.launch();
        scanHome();
        ASSERT_THAT(BusyPaths::pathsToMove(model->selectionState()), ElementsAre(idle));
        const std::int64_t chosen = model->selectedBytes();
        const auto before = model->result();

        model->explore(*before->tree->node(idle + "/pad"));
        model->performCleanup();
        scheduler.settle();
        EXPECT_FALSE(TemporaryHome::exists(idle));
        EXPECT_EQ(model->finishedSession()->trashedBytes(), chosen);
        EXPECT_TRUE(model->finishedSession()->records.isSharedWith(model->history->at(0).records))
            << "the result sheet and the History share one copy of the records";
        EXPECT_EQ(model->selectedBytes(), 0);
        EXPECT_EQ(model->result()->breakdown.total, before->breakdown.total - chosen);
        EXPECT_EQ(model->result()->developer.recommendedBytes(), 0);
        EXPECT_EQ(model->exploreNode(), before->tree->node(TemporaryHome::path("Projects/idle")));
        EXPECT_TRUE(before->tree->node(idle)) << "the old tree is never changed";

        model.launch();
        EXPECT_EQ(model->historyNotice(), std::nullopt);
        EXPECT_EQ(model->restorableInTrash(), (AppModel::Restorable{1, chosen}));
        model->restoreAll(model->history->at(0).id);
        scheduler.settle();
        EXPECT_TRUE(TemporaryHome::read(idle + "/pad/index.js") == packageText());
        EXPECT_TRUE(model->needsRescan());

        scanHome();
        model->setSelected({findingAt(idle)}, true, "Explore");
        model->performCleanup();
        scheduler.settle();
        model->emptyTrash(model->history->at(0).id);
        scheduler.settle();
        EXPECT_EQ(model->finishedSession()->deletedBytes(), chosen);
        EXPECT_TRUE(isTrashEmpty());
        EXPECT_TRUE(TemporaryHome::exists(active));

        model.launch();
        EXPECT_THAT(outcomes(0), ElementsAre(deleted));
        EXPECT_THAT(outcomes(1), ElementsAre(restored));
        model.quit();
        scheduler.settle();
    }
};

} // namespace

TEST_F(Cleanups, TheMainRoad) {
    asOrdinaryUser([&] { walkTheMainRoad(); });
}

TEST_F(Cleanups, TestModeChangesNothingOnDisk) {
    const std::string idle = writeProject("idle", 400);
    TemporaryHome::write("old.txt");
    model.launch();
    scanHome();
    const CleanupSession real = clean({"old.txt"});

    model->setTestMode(true);
    model->performCleanup();
    model->restoreAll(real.id);
    model->emptyTrash(real.id);
    model->runInTerminal("rm -r x", false);
    scheduler.settle();

    EXPECT_TRUE(TemporaryHome::exists(idle));
    EXPECT_TRUE(TemporaryHome::exists(*real.records[0].trashedPath));
    EXPECT_THAT(model.workspace.commands, IsEmpty());
    EXPECT_THAT(outcomes(), ElementsAre(simulated));
    EXPECT_THAT(mapped(model->testLog(), &AppModel::TestLogEntry::action),
                ElementsAre("Run in Terminal", "Delete old.txt from the Trash", "Put back old.txt", "Clean up 1 item"));

    model->clearHistory();
    EXPECT_THAT(model->history(), ElementsAre(real));
}

TEST_F(Cleanups, SampleDataCleansNothingThoughItsPathsExist) {
    model.launch();
    loadSample();
    const std::string path = TemporaryHome::makeFolder(
        *firstWhere(std::as_const(model->selectionState()).back().paths,
                    [](const std::string& chosen) { return chosen.starts_with(TemporaryHome::path()); }));

    model->performCleanup();
    model->cleanNow({findingAt(path)}, "Explore");
    model->reveal(path);
    scheduler.settle();
    EXPECT_TRUE(TemporaryHome::exists(path));
    EXPECT_THAT(model->history(), IsEmpty());
    EXPECT_THAT(model.workspace.revealed, IsEmpty());
    EXPECT_TRUE(model.host.sampleMode);
}

TEST_F(Cleanups, WhatAProgramHoldsOpenIsSkippedAndTheRestGoes) {
    const std::string held = TemporaryHome::write("held/log.txt");
    TemporaryHome::write("free/log.txt");
    const ChildProcess holder({"sh", "-c", "exec sleep 600 < held/log.txt"});
    ASSERT_TRUE(eventually([&] {
        const auto programs = OpenFiles::programs({held});
        return programs.contains(held) && programs.at(held).front().name == "sleep";
    }));
    model.launch();
    scanHome();

    Finding both = findingAt("held");
    both.paths.push_back(TemporaryHome::path("free"));
    model->cleanNow({both}, "Explore");
    scheduler.settle();
    EXPECT_THAT(outcomes(), ElementsAre(trashed, failed));
    EXPECT_EQ(model->history->at(0).records[1].message,
              "Skipped because sleep is using it right now. Try again once it's done or closed.");
    EXPECT_TRUE(TemporaryHome::exists(held));
}

TEST(BusyPaths, TheMessageNamesAtMostThreePrograms) {
    EXPECT_EQ(BusyPaths::inUseMessage({{1, "Mail", {}, true}, {2, "Mail", {}, true}}),
              "Skipped because Mail is using it right now. Quit it and try again.");
    EXPECT_EQ(BusyPaths::inUseMessage({{1, "e"}, {2, "d"}, {3, "c"}, {4, "b"}, {5, "a", {}, true}}),
              "Skipped because a, b, c and 2 more are using it right now. Try again once they're done or closed.");
}

TEST(AppUse, KnowsTheAppsThatACleanupWouldDisturb) {
    const AppUse use{.ids = {"com.x.owner"}, .paths = {"/Applications/A.app", "/Tools"}};
    const auto prohibited = ActivationPolicy::prohibited;
    const std::pair<RunningApplication, bool> cases[] = {
        {{.bundleID = "com.x.owner"}, true},
        {{.bundlePath = "/Applications/A.app", .policy = prohibited}, true},
        {{.bundlePath = "/Applications/A.app/Contents/Inner.app"}, true},
        {{.bundlePath = "/Applications/A.app/Contents/Inner.app", .policy = prohibited}, false},
        {{.bundlePath = "/Tools/Agent.app", .policy = prohibited}, true},
        {{.bundleID = "com.x.other", .bundlePath = "/Applications/AB.app"}, false},
    };
    for (const auto& [app, isUsed] : cases)
        EXPECT_EQ(use.isUsedBy(app), isUsed) << app.bundlePath;
}

TEST_F(Cleanups, WhatCannotBeSelectedIsRefusedWithItsReason) {
    TemporaryHome::write("vm/disk.img");
    model.launch();
    Finding manual = findingAt("vm");
    manual.allowsSelection = false;
    manual.note = "Remove with its app";

    model->cleanNow({manual}, "Explore");
    scheduler.settle();
    EXPECT_EQ(model->finishedSession()->records.at(0).message, "Remove with its app");
    EXPECT_TRUE(TemporaryHome::exists("vm/disk.img"));
}

TEST_F(Cleanups, AQuitWaitsForTheRunAndItsHistory) {
    writeProject("idle", 400);
    model.launch();
    scanHome();
    scheduler.holdBackground();
    model->performCleanup();
    model->terminateWhenIdle = true;
    model->loadDemo();
    scheduler.settle();
    EXPECT_FALSE(model.host.hasTerminated);
    EXPECT_EQ(model->phase(), AppModel::Phase::ready) << "nothing else starts during a run";

    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_TRUE(model.host.hasTerminated);
    EXPECT_THAT(TemporaryHome::read(AppModel::historyFolder({}) + "/History.json"), Optional(HasSubstr("trashed")));
}

TEST_F(Cleanups, ARunThatOutlivesTheModelIsCompletedFromItsJournal) {
    writeProject("idle", 400);
    model.launch();
    scanHome();
    scheduler.holdBackground();
    model->performCleanup();
    model.quit();
    scheduler.releaseBackground();
    scheduler.settle();

    model.launch();
    EXPECT_THAT(outcomes(), ElementsAre(trashed));
    EXPECT_THAT(model->historyNotice(), Optional(HasSubstr("was cut short. What it had moved is in History")));
}

TEST_F(Cleanups, AHistoryThatCanBeNeitherReadNorSetAsideIsSaidAtStart) {
    const std::string file = TemporaryHome::write(UserFolders::applicationSupport() + "/History.json", "garbage");
    const FileDescriptor history = Files::openFileWithoutLinks(file).value();
    int flags = FS_IMMUTABLE_FL;
    if (ioctl(history.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "Files can't be made immutable here.";
    model.launch();
    flags = 0;
    ioctl(history.get(), FS_IOC_SETFLAGS, &flags);
    EXPECT_EQ(model->historySaveProblem(),
              HistoryProblem{"the saved History couldn't be read, so it isn't written over"});
    EXPECT_EQ(TemporaryHome::read(file), "garbage");
}

TEST_F(Cleanups, AnItemWaitsForTheFolderItWasIn) {
    TemporaryHome::write("box/note.txt", "kept");
    model.launch();
    scanHome();
    const CleanupSession file = clean({"box/note.txt"});
    const CleanupSession folder = clean({"box"});

    model->restore(file.records[0].id, file.id);
    EXPECT_EQ(model->history->at(1).records[0].message,
              "It was inside “box”, which is in the Trash too. Put that back first.");
    for (const Uuid session : {folder.id, file.id}) {
        model->restoreAll(session);
        scheduler.settle();
    }
    EXPECT_EQ(TemporaryHome::read("box/note.txt"), "kept");
}

TEST_F(Cleanups, EmptyingTheTrashSettlesEarlierSessionsAndSparesTheSameRun) {
    TemporaryHome::writeBytes("first.bin", 2'000'000);
    TemporaryHome::write("second.bin");
    model.launch();
    clean({"first.bin"});
    scanHome();
    const auto junk = model->result()->junk.findings();
    const Finding* trash = firstWhere(junk, [](const Finding& finding) { return finding.id == "trash"; });
    ASSERT_TRUE(trash);

    model->setSelected({findingAt("second.bin"), *trash}, true, "Caches & Junk");
    model->performCleanup();
    scheduler.settle();
    EXPECT_THAT(outcomes(0), ElementsAre(deleted, trashed));
    EXPECT_THAT(outcomes(1), ElementsAre(deleted));
    EXPECT_TRUE(model->selection->isEmpty());
}

TEST_F(Cleanups, OnlyTheUsersOwnAgentsAreRemovedAndAFailedStopIsTold) {
    const BackgroundItem own{.label = "com.x.own", .plistPath = TemporaryHome::write("Library/LaunchAgents/own.plist")};
    const BackgroundItem daemon{.label = "com.x.daemon",
                                .plistPath = TemporaryHome::write("daemon.plist"),
                                .scope = BackgroundItem::Scope::daemon};
    model.launch();
    loadSample();
    model->removeBackgroundItems({own, daemon});
    scheduler.settle();

    EXPECT_FALSE(TemporaryHome::exists(own.plistPath));
    EXPECT_TRUE(TemporaryHome::exists(daemon.plistPath));
    EXPECT_THAT(model->memory.notices->at(0).text, StartsWith("com.x.own wasn't stopped: "));
}

TEST_F(Cleanups, TheWindowKeepsItsTreeUntilTheMarkedCopyIsMadeInTheBackground) {
    TemporaryHome::write("a/gone.txt", "12345");
    TemporaryHome::write("a/kept.txt", "1");
    model.launch();
    scanHome();
    const auto before = model->result();
    const NodeId gone = *before->tree->node(TemporaryHome::path("a/gone.txt"));

    // The run goes ahead; what follows its end on the main thread may start background work, which waits.
    scheduler.holdBackground();
    model->cleanNow({findingAt("a/gone.txt")}, "Explore");
    scheduler.releaseBackground();
    scheduler.holdBackground();
    scheduler.settle();
    ASSERT_FALSE(TemporaryHome::exists("a/gone.txt"));
    EXPECT_FALSE(model->cleaning());
    EXPECT_EQ(model->result(), before) << "the main thread marks nothing";
    EXPECT_FALSE(before->tree->isRemoved(gone));

    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_TRUE(model->result()->tree->isRemoved(gone));
    EXPECT_EQ(model->result()->revision, before->revision + 1);
    EXPECT_FALSE(before->tree->isRemoved(gone)) << "the old tree is never changed";
}

TEST_F(Cleanups, TheMarkingTakesTheRecordsAsTheCleanupEndedWhateverTheHistoryMakesOfThemSince) {
    TemporaryHome::write("a/gone.txt", "12345");
    model.launch();
    scanHome();
    const NodeId gone = *model->result()->tree->node(TemporaryHome::path("a/gone.txt"));

    scheduler.holdBackground();
    model->cleanNow({findingAt("a/gone.txt")}, "Explore");
    scheduler.releaseBackground();
    scheduler.holdBackground();
    scheduler.settle();
    // The History, the result sheet and the marking share the records; a change to one copy shows in no other.
    model->history.edit().at(0).records.edit().at(0).outcome = restored;
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_TRUE(model->result()->tree->isRemoved(gone));
    EXPECT_THAT(mapped(model->finishedSession()->records, &CleanupRecord::outcome), ElementsAre(trashed));
    EXPECT_THAT(outcomes(), ElementsAre(restored));
}

TEST_F(Cleanups, WhatIsChosenWhileACleanupRunsIsLetGoOfWhereTheCleanupRemovedIt) {
    TemporaryHome::write("a/gone/one.txt", "12345");
    TemporaryHome::write("a/kept.txt", "1");
    model.launch();
    scanHome();

    // Nothing was chosen as the cleanup began.
    scheduler.holdBackground();
    model->cleanNow({findingAt("a/gone")}, "Explore");
    model->setSelected({findingAt("a/gone/one.txt"), findingAt("a/kept.txt")}, true, "Explore");
    scheduler.releaseBackground();
    scheduler.settle();
    ASSERT_FALSE(TemporaryHome::exists("a/gone"));
    EXPECT_THAT(BusyPaths::pathsToMove(model->selectionState()), ElementsAre(TemporaryHome::path("a/kept.txt")));
}

TEST_F(Cleanups, AnAnalysisThatSupersedesTheMarkingMarksTooAndATakenScanDropsIt) {
    for (const char* path : {"a/one.txt", "b/two.txt", "c/three.txt"})
        TemporaryHome::write(path, "12345");
    model.launch();
    scanHome();
    const auto removed = [&](const char* path) { return !model->result()->tree->node(TemporaryHome::path(path)); };

    scheduler.holdBackground();
    model->cleanNow({findingAt("a/one.txt")}, "Explore");
    scheduler.releaseBackground();
    scheduler.holdBackground();
    scheduler.settle();
    model->setInactiveDays(model->inactiveDays() + 30);
    model->cleanNow({findingAt("b/two.txt")}, "Explore");
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_TRUE(removed("a/one.txt"));
    EXPECT_TRUE(removed("b/two.txt"));

    scheduler.holdBackground();
    model->cleanNow({findingAt("c/three.txt")}, "Explore");
    scheduler.releaseBackground();
    scheduler.holdBackground();
    scheduler.settle();
    const auto scanned = model->result();
    model->finishScan(*scanned);
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_EQ(model->result()->tree, scanned->tree) << "the scan taken since wins";
    EXPECT_FALSE(removed("c/three.txt"));
}

/// Freeing millions of nodes would hold the window longer than a frame.
TEST_F(Cleanups, AReplacedResultIsFreedOffTheMainThread) {
    TemporaryHome::write("a/gone.txt", "12345");
    model.launch();
    scanHome();
    // Each replaces the result on the main thread, while background work waits.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"by a cleanup's marked copy",
         [&] {
             model->cleanNow({findingAt("a/gone.txt")}, "Explore");
             scheduler.releaseBackground();
             scheduler.holdBackground();
             scheduler.settle();
             scheduler.releaseBackground();
             scheduler.holdBackground();
         }},
        {"by a scan", [&] { model->finishScan(*model->result()); }},
    };
    for (const auto& [how, replace] : replacements) {
        SCOPED_TRACE(how);
        const std::weak_ptr<const ScanResult> old = model->result();
        scheduler.holdBackground();
        replace();
        scheduler.settle();
        ASSERT_NE(model->result(), old.lock());
        EXPECT_FALSE(old.expired()) << "the main thread frees nothing";
        scheduler.releaseBackground();
        scheduler.settle();
        EXPECT_TRUE(old.expired());
    }
}

TEST_F(Cleanups, TotalsAfterACleanupAreThoseOfAFreshAnalysis) {
    writeProject("idle", 400);
    writeProject("active", 1);
    TemporaryHome::write("a/one.txt", std::string(50'000, 'x'));
    TemporaryHome::write("a/two.txt", std::string(9'000, 'x'));
    TemporaryHome::write("b/c/three.txt", std::string(70'000, 'x'));
    model.launch();
    scanHome();
    clean({"a/one.txt", "b", "Projects/idle/node_modules"});

    const auto after = model->result();
    const ScanResult fresh = ScanResult::analyze(after->tree, after->target, model->inactiveDays());
    EXPECT_EQ(after->breakdown, fresh.breakdown);
    EXPECT_EQ(after->typeTotals, fresh.typeTotals);
    EXPECT_EQ(after->biggest, fresh.biggest);
    EXPECT_EQ(after->largeFiles, fresh.largeFiles);
    EXPECT_EQ(after->developer.findings(), fresh.developer.findings());
    EXPECT_EQ(after->junk.findings(), fresh.junk.findings());

    // And the tree's own totals are those of a scan of the disk as it now is.
    const auto totals = [](const ScanResult& result, std::string_view relative) {
        const NodeId node = *result.tree->node(TemporaryHome::path(relative));
        return std::pair(result.tree->size(node), result.tree->itemCount(node));
    };
    scanHome();
    for (const char* folder : {"a", "Projects", "Projects/idle"})
        EXPECT_EQ(totals(*after, folder), totals(*model->result(), folder)) << folder;
    EXPECT_EQ(after->tree->node(TemporaryHome::path("b")), std::nullopt);
}

TEST_F(Cleanups, AFindingWhoseCommandRanIsLetGoOfAndCountsNothingUntilTheNextScan) {
    TemporaryHome::write(".cache/go-build/00/a-d", std::string(3'000'000, 'g'));
    const std::string idle = writeProject("idle", 400);
    model.launch();
    scanHome();
    const auto goBuild = [&] {
        const std::vector<Finding> findings = model->result()->developer.findings();
        const auto found = std::ranges::find(findings, "Go build cache", &Finding::title);
        return found == findings.end() ? std::optional<Finding>() : std::optional(*found);
    };
    const Finding before = *goBuild();
    model->setSelected({before}, true, "Developer");
    const std::int64_t reportBytes = model->result()->developer.bytes();
    const std::int64_t idleBytes = model->selectedBytes() - before.bytes;

    // The command empties the folder as the tool's own would, behind the scan's back.
    model->runCommandOf(before);
    std::filesystem::remove_all(TemporaryHome::path(".cache/go-build/00"));
    EXPECT_THAT(model.workspace.commands, ElementsAre("go clean -cache"));
    const auto saysItRan = [&] {
        const Finding after = *goBuild();
        EXPECT_EQ(after.bytes, 0);
        EXPECT_FALSE(model->allowsSelection(after));
        EXPECT_THAT(after.subtitle, Optional(HasSubstr("Scan again to see what's left")));
        EXPECT_FALSE(model->selection->isSelected(after));
    };
    saysItRan();
    EXPECT_EQ(model->result()->developer.bytes(), reportBytes - before.bytes);
    EXPECT_EQ(model->selectedBytes(), idleBytes);

    model->performCleanup();
    scheduler.settle();
    EXPECT_EQ(model->finishedSession()->trashedBytes(), idleBytes) << "only what the cleanup moved";
    EXPECT_FALSE(TemporaryHome::exists(idle));
    saysItRan(); // also in the analysis made after the cleanup

    scanHome();
    EXPECT_FALSE(model->commandRan(before.id));
}
