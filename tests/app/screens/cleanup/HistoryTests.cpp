#include "app/screens/cleanup/CleanupResultSheet.h"
#include "app/screens/cleanup/HistoryView.h"
#include "app/screens/cleanup/SessionSummary.h"
#include "core/text/Format.h"
#include "platform/base/Path.h"
#include "tests/app/model/ModelTest.h"
#include "tests/support/ui/Driver.h"

#include <chrono>
#include <filesystem>
#include <thread>

using namespace testing;
using enum CleanupRecord::Outcome;

namespace {

CleanupRecord record(CleanupRecord::Outcome outcome, std::int64_t bytes = 0, std::optional<std::string> message = {}) {
    return {.bytes = bytes, .outcome = outcome, .message = std::move(message)};
}

TEST(SessionSummary, TellsEveryOutcome) {
    const struct {
        CleanupSession session;
        std::string summary;
        std::string title;
        std::string problems;
    } cases[] = {
        {{}, "0 items", "Nothing was removed", ""},
        {{.wasCutShort = true}, "Nothing was recorded before it stopped", "Nothing was removed", ""},
        {{.records = {record(failed, 5)}}, "1 failed", "Nothing was removed", "1 couldn't be removed"},
        {{.records = {record(trashed), record(trashed)}}, "0 KB in the Trash", "2 items moved to the Trash", ""},
        {{.records = {record(deleted)}}, "0 KB deleted", "1 item deleted", ""},
        {{.records = {record(deleted, 3000)}}, "3 KB deleted", "3 KB deleted", ""},
        {{.records = {record(partlyDeleted, 9), record(failed)}},
         "2 failed",
         "1 item partly deleted",
         "2 couldn't be removed, or only in part"},
        {{.records = {record(trashed, 2000, "Refused."), record(deleted, 3000), record(restored, 7)}},
         "2 KB in the Trash · 3 KB deleted · 1 put back",
         "2 KB moved to the Trash",
         "1 couldn't be removed"},
        {{.records = std::vector(1500, record(restored))}, "1500 put back", "Nothing was removed", ""},
        {{.records = {record(simulated, 4000), record(failed, 1000)}, .isTest = true},
         "4 KB would be moved to the Trash · 1 would fail",
         "Test run: 4 KB would be moved to the Trash",
         "1 would fail"},
    };
    for (const auto& [session, summary, title, problems] : cases) {
        const SessionResult result = SessionResult::of(session);
        EXPECT_EQ(SessionSummary::of(session).text, summary);
        EXPECT_EQ(result.title, title);
        EXPECT_EQ(result.problems.empty() ? "" : result.problemsHeading, problems) << summary;
    }

    // What a deletion left in the Trash may be deleted for good again.
    CleanupRecord left = record(partlyDeleted, 9);
    left.trashedPath = "/t/left";
    const CleanupSession partly{.records = {left, record(trashed, 2000)}};
    EXPECT_EQ(SessionSummary::of(partly).inTrash, (OutcomeTally{2, 2000}));
    EXPECT_EQ(SessionResult::of(partly).title, "2 KB moved to the Trash");
}

struct HistoryScreen : ModelTest {
    HistoryScreen() {
        testApplication();
        model.launch();
        TemporaryHome::write("w/a");
        TemporaryHome::write("w/b");
    }

    Driver& show(ui::View (*view)(AppModel*)) {
        driver.emplace([&] { return view(&*model); }, ui::Size{1000, 900});
        driver->alsoSettle = [&] { scheduler.settle(); };
        return *driver;
    }

    void holdBackground() {
        scheduler.holdBackground();
        driver->alsoSettle = [&] { scheduler.runPosted(); };
    }
    void releaseBackground() {
        scheduler.releaseBackground();
        driver->alsoSettle = [&] { scheduler.settle(); };
    }

    /// Waits for what the Trash's watch tells, moving the clock past the moment that it gathers changes for.
    void waitForTheTrash(const std::function<bool()>& condition) {
        driver->waitUntil(
            [&] {
                scheduler.advance(0.5);
                return condition();
            },
            20);
    }

    std::optional<Driver> driver;
};

TEST_F(HistoryScreen, PutsOneItemBackAndKeepsItsCardOpen) {
    const CleanupSession session = clean({"w/a", "w/b"});
    Driver& screen = show(HistoryView);
    EXPECT_FALSE(screen.shows("w/a"));
    screen.click("* in the Trash");
    screen.click({"Show in the Trash", "w/a"});
    EXPECT_THAT(model.workspace.revealed, ElementsAre(*session.records[0].trashedPath));

    holdBackground();
    screen.click({"Put Back", "w/b"});
    for (const char* button : {"Put Back", "Put All Back", "Empty from Trash…", "Clear History"})
        EXPECT_FALSE(screen.isEnabled(button)) << button;
    releaseBackground();
    EXPECT_TRUE(screen.shows("Put back"));
    EXPECT_THAT(outcomes(), ElementsAre(trashed, restored));

    screen.click("Put All Back");
    EXPECT_TRUE(screen.shows("2 put back"));
    EXPECT_EQ(screen.count("Put back"), 2);
    EXPECT_FALSE(screen.shows("Put All Back"));
    EXPECT_TRUE(TemporaryHome::exists("w/a") && TemporaryHome::exists("w/b"));
}

TEST_F(HistoryScreen, FollowsWhatAFileManagerDidInTheTrashWithoutBeingAsked) {
    TemporaryHome::write("w/c", std::string(30'000, 'c'));
    TemporaryHome::write("w/d", std::string(20'000, 'd'));
    const CleanupSession session = clean({"w/a", "w/b", "w/c", "w/d"});
    Driver& screen = show(HistoryView);
    ASSERT_TRUE(screen.shows("* in the Trash"));

    // As a file manager does it: the item goes back, or is deleted, and its info file goes with it.
    const auto recordOf = [&](std::string_view relative) {
        return *std::ranges::find(session.records.values(), TemporaryHome::path(relative),
                                  &CleanupRecord::originalPath);
    };
    const auto takeOut = [&](std::string_view relative, bool putBack) {
        const std::string trashed = *recordOf(relative).trashedPath;
        const std::string info = std::string(Path::parent(Path::parent(trashed))) + "/info/" +
                                 std::string(Path::lastComponent(trashed)) + ".trashinfo";
        if (putBack)
            std::filesystem::rename(trashed, TemporaryHome::path(relative));
        else
            std::filesystem::remove(trashed);
        std::filesystem::remove(info);
    };
    // The item back at its own place was put back; a new file where the deleted one was is no item of the record.
    takeOut("w/a", true);
    takeOut("w/b", false);
    TemporaryHome::write("w/b", "new");
    waitForTheTrash([&] { return screen.shows("* · 1 put back by another program · 1 no longer in the Trash"); });
    const std::string there = Format::bytes(recordOf("w/c").bytes + recordOf("w/d").bytes);
    EXPECT_TRUE(screen.shows(there + " in the Trash · 1 put back by another program · 1 no longer in the Trash"));

    screen.click("* in the Trash*");
    EXPECT_TRUE(screen.shows("Put back by another program") && screen.shows("No longer in the Trash"));
    EXPECT_FALSE(screen.shows("Put back elsewhere"));
    EXPECT_EQ(screen.count("Put Back"), 2) << "only what is still there can be put back";
    screen.click("Empty from Trash…");
    EXPECT_TRUE(screen.shows("Delete 2 items for good?"));
    EXPECT_TRUE(screen.shows("Delete " + there + " Permanently"));
    EXPECT_EQ(model->restorableInTrash(), (AppModel::Restorable{2, recordOf("w/c").bytes + recordOf("w/d").bytes}))
        << "the emptying that a cleanup may bring counts the same";

    // The deletion takes only what was counted, and leaves the others as the History shows them.
    holdBackground();
    screen.click("Delete " + there + " Permanently");
    ASSERT_TRUE(model->cleaning());
    EXPECT_EQ(model->cleaning()->total, 2);
    releaseBackground();
    screen.waitUntil([&] { return !model->cleaning(); });
    std::map<std::string, CleanupRecord::Outcome> outcomes;
    for (const CleanupRecord& record : model->history->at(0).records)
        outcomes.emplace(Path::lastComponent(record.originalPath), record.outcome);
    EXPECT_THAT(outcomes, ElementsAre(Pair("a", trashed), Pair("b", trashed), Pair("c", deleted), Pair("d", deleted)));
    EXPECT_TRUE(screen.shows("Put back by another program") && screen.shows("No longer in the Trash"));
}

TEST_F(HistoryScreen, SaysPutBackElsewhereOnlyWhereTheChosenPathLeadsElsewhereNow) {
    // Chosen through a link, which then points to another folder: the file manager puts it back where the path
    // leads now, which isn't the folder it came from.
    TemporaryHome::write("w/e", std::string(10'000, 'e'));
    TemporaryHome::makeFolder("v");
    std::filesystem::create_directory_symlink(TemporaryHome::path("w"), TemporaryHome::path("link"));
    const CleanupSession session = clean({"link/e"});
    const CleanupRecord& record = session.records.values().at(0);
    ASSERT_EQ(record.outcome, trashed);
    ASSERT_EQ(record.destination(), TemporaryHome::path("w/e"));
    Driver& screen = show(HistoryView);

    std::filesystem::remove(TemporaryHome::path("link"));
    std::filesystem::create_directory_symlink(TemporaryHome::path("v"), TemporaryHome::path("link"));
    const std::string trashed = *record.trashedPath;
    std::filesystem::rename(trashed, TemporaryHome::path("v/e"));
    std::filesystem::remove(std::string(Path::parent(Path::parent(trashed))) + "/info/" +
                            std::string(Path::lastComponent(trashed)) + ".trashinfo");
    waitForTheTrash([&] { return screen.shows("1 put back elsewhere"); });
    EXPECT_FALSE(screen.shows("*put back by another program*"));
}

TEST_F(HistoryScreen, ATrashChangeIsLookedAtOnceTheBurstHasGoneByAndOnlyForTheNamesItChanged) {
    const CleanupSession session = clean({"w/a", "w/b"});
    const CleanupRecord &a = session.records[0], &b = session.records[1];
    Driver& screen = show(HistoryView);
    std::filesystem::rename(*a.trashedPath, TemporaryHome::path("elsewhere"));
    waitForTheTrash([&] { return model->whereNow(a.id) == AppModel::Whereabouts::goneFromTrash; });

    // a comes back to its place from where it was moved, which changes nothing in the Trash; then b leaves it.
    std::filesystem::rename(TemporaryHome::path("elsewhere"), a.originalPath);
    std::filesystem::remove(*b.trashedPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen.settle();
    EXPECT_EQ(model->whereNow(b.id), std::nullopt) << "looked at before the burst could go by";
    waitForTheTrash([&] { return model->whereNow(b.id).has_value(); });
    EXPECT_EQ(model->whereNow(b.id), AppModel::Whereabouts::goneFromTrash);
    EXPECT_EQ(model->whereNow(a.id), AppModel::Whereabouts::goneFromTrash) << "a's name didn't change in the Trash";

    // A whole look sees everything.
    model->lookWhereItemsAre();
    waitForTheTrash([&] { return model->whereNow(a.id) == AppModel::Whereabouts::putBack; });
}

TEST_F(HistoryScreen, ClearsOnlyAfterAConfirmation) {
    clean({"w/a"});
    model->historyNotice = "A cleanup was cut short.";
    Driver& screen = show(HistoryView);
    screen.click("OK");
    EXPECT_FALSE(screen.shows("A cleanup was cut short."));

    screen.click("Clear History");
    screen.click("Cancel");
    EXPECT_EQ(model->history->size(), 1u);
    screen.click("Clear History");
    screen.click("Clear History");
    EXPECT_TRUE(screen.shows("No cleanups yet"));
    EXPECT_FALSE(screen.isEnabled("Clear History"));
}

TEST_F(HistoryScreen, ShowsTheNewestEightOfTheTestLog) {
    for (int number = 1; number <= 8; ++number)
        model->logTest("Step " + std::to_string(number), "detail", std::nullopt);
    Driver& screen = show(HistoryView);
    EXPECT_FALSE(screen.shows("Show all*") || screen.shows("No cleanups yet"));

    model->logTest("Step 9", "detail", "It is gone.");
    EXPECT_TRUE(screen.shows("Would fail: It is gone."));
    EXPECT_FALSE(screen.shows("Step 1"));
    screen.click("Show all 9");
    EXPECT_TRUE(screen.shows("Step 1") && screen.shows("Show fewer"));

    screen.click("Clear");
    EXPECT_TRUE(screen.shows("No cleanups yet"));
}

TEST_F(HistoryScreen, ANoticeIsSaidInThisSystemsWordsButARecordKeepsTheNamesInIt) {
    clean({"w/a"});
    model->history.edit()[0].records[0].message = "Skipped because Finder Helper is open. Quit it and try again.";
    model->historyNotice = "Sorrelwick needs Full Disk Access to empty the Trash. You can also empty it in Finder.";
    Driver& screen = show(HistoryView);
    screen.click("* in the Trash");
    EXPECT_TRUE(screen.shows("Skipped because Finder Helper is open. Quit it and try again."));
    EXPECT_TRUE(screen.shows("*You can also empty it in the file manager."));
}

TEST_F(HistoryScreen, ResultSheetOffersToDeleteOnlyWhatIsStillInTheTrash) {
    const CleanupSession session = clean({"w/a", "w/b"});
    Driver& sheet = show(CleanupResultSheet);
    std::filesystem::remove(*session.records[1].trashedPath);
    waitForTheTrash([&] { return model->whereNow(session.records[1].id).has_value(); });
    sheet.click("Empty These from Trash…");
    EXPECT_TRUE(sheet.shows("Delete 1 item for good?"));
    EXPECT_TRUE(sheet.shows("Delete " + Format::bytes(session.records[0].bytes) + " Permanently"));
}

TEST_F(HistoryScreen, ResultSheetListsADeletionThatWasRefused) {
    const CleanupSession session = clean({"w/a", "w/b"});
    Driver& sheet = show(CleanupResultSheet);
    // Another file takes the place of one that was moved, after the History last looked in the Trash.
    holdBackground();
    std::filesystem::rename(TemporaryHome::write("w/other", "not ours"), *session.records[1].trashedPath);
    sheet.click("Empty These from Trash…");
    EXPECT_TRUE(sheet.shows("Delete 2 items for good?"));

    sheet.click("* Permanently");
    EXPECT_TRUE(sheet.shows("Deleting from the Trash… 0 of 2"));
    EXPECT_FALSE(sheet.isEnabled("Done"));
    releaseBackground();

    EXPECT_TRUE(sheet.shows("1 couldn't be removed"));
    ASSERT_THAT(outcomes(), ElementsAre(deleted, trashed));
    EXPECT_TRUE(sheet.shows(model->history->at(0).records[1].message.value()));
    sheet.press("Return");
    EXPECT_FALSE(model->finishedSession());
}

} // namespace
