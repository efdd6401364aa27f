#include "app/model/SnapshotNotification.h"
#include "app/screens/cleanup/CleanupView.h"
#include "app/screens/cleanup/OpenApps.h"
#include "app/screens/cleanup/ReviewLists.h"
#include "app/screens/cleanup/ReviewTexts.h"
#include "tests/app/model/ModelTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ui/Driver.h"

using namespace testing;

namespace {

constexpr const char* filter = "Filter, e.g. node_modules or Chrome";

CleanupItem itemOf(const std::string& title, std::int64_t bytes = 0, const std::string& source = "Explore") {
    return {.id = title, .title = title, .paths = {"/drafts/" + title}, .bytes = bytes, .source = source};
}

TEST(OpenApps, NamesGivenAppsFirstAndThenEachBlockingProgramOnce) {
    constexpr int ended = 2'000'000'000;
    const OpenFiles::Program beta{ended, "beta"};
    const OpenFiles::Program innerPart{ended, "updater (part of Pad)", "/Applications/Pad.app"};
    const std::vector<RunningApplication> running = {{.name = "Zed"}, {.bundleID = "org.pad"}, {}};

    const OpenApps open = openApps(running, {{"/a", {beta, {ended, "alpha"}, {ended, "Zed"}}},
                                             {"/b", {beta, {ended, "Alpha"}}},
                                             {"/Applications/Pad.app", {innerPart}}});
    EXPECT_THAT(open.names, ElementsAre("Zed", "org.pad", "An app", "Alpha", "alpha", "beta"));
    EXPECT_EQ(open.apps, running);

    // An inner part goes with its app, but does keep other folders.
    EXPECT_THAT(openApps({}, {{"/data", {innerPart}}}).names, ElementsAre(innerPart.name));
}

TEST(ReviewLists, GroupsBySourceWithTheLargestFirst) {
    const SharedItems items(
        std::vector{itemOf("a", 5, "One"), itemOf("b", 4, "Two"), itemOf("c", 4, "Two"), itemOf("d", 6, "Two")});
    const auto groups = Review::groups(items, {});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].source, "Two");
    EXPECT_EQ(groups[0].bytes, 14);
    EXPECT_THAT(mapped(*groups[0].entries, &CleanupItem::id), ElementsAre("d", "b", "c"));
    EXPECT_EQ(Review::entryCount(Review::groups(items, {"drafts", "a"})), 1);
}

TEST(ReviewLists, FindsASuggestionByItsProseButNotByAPathForASubtitle) {
    const auto isFound = [](Finding finding) { return Review::matches({"old"}, Suggestion{finding, "Developer"}); };
    EXPECT_TRUE(isFound({.subtitle = "Older builds"}));
    EXPECT_TRUE(isFound({.note = "Old"}));
    EXPECT_TRUE(isFound({.paths = {"/a/Old/b"}}));
    EXPECT_FALSE(isFound({.paths = {"/a/older/b", "/a/gold"}}));
    EXPECT_FALSE(isFound({.subtitle = "~/older"}));
    EXPECT_FALSE(isFound({.subtitle = "/older"}));
}

TEST(ReviewLists, GivesEachNoticeOfAnItemOnce) {
    using Review::ItemNotice;
    const auto contents = [](const std::string& path) -> std::optional<SafetyVerdict> {
        if (path.ends_with("unknown")) return std::nullopt;
        return path.ends_with("keys") ? SafetyVerdict::blocked("No.") : SafetyVerdict::warning("Mind.");
    };
    const auto noticesOf = [&](std::vector<std::string> paths, CleanupAction action = CleanupAction::moveToTrash) {
        return Review::notices({.paths = mapped(paths, TemporaryHome::path), .action = action}, contents);
    };
    EXPECT_THAT(noticesOf({"w/x"}), ElementsAre(ItemNotice{"Mind.", false}));
    EXPECT_THAT(noticesOf({"w/x", "v/x", "w/unknown", "w/keys"}),
                ElementsAre(ItemNotice{"x: Mind.", false}, ItemNotice{"keys: No.", true}));
    EXPECT_THAT(noticesOf({".ssh"}), ElementsAre(Field(&ItemNotice::blocked, true), ItemNotice{"Mind.", false}));
    EXPECT_THAT(noticesOf({".ssh"}, CleanupAction::emptyTrash), IsEmpty());
}

TEST(ReviewTexts, ConfirmationSaysWhatWillReallyHappen) {
    std::vector items = {itemOf("a", 6'000'000'000), itemOf("b", 4'000'000'000)};
    Review::Circumstances circumstances{
        .contents = {.blocked = {"/x", "/y"}, .blockedBytes = 2'000'000'000, .warned = {items[0]}},
        .restorable = {1, 2'000'000},
        .programNames = {"A", "B"}};

    auto texts = Review::confirmation(items, circumstances);
    EXPECT_EQ(texts.title, "Move 2 items to the Trash?");
    EXPECT_EQ(texts.button, "Move 8 GB to Trash");
    circumstances.keptByOtherNames = 3'000'000'000;
    EXPECT_EQ(Review::confirmation(items, circumstances).button, "Move 5 GB to Trash")
        << "what other names of a file keep is not freed";
    circumstances.keptByOtherNames = 0;
    EXPECT_EQ(texts.message, "You can put them back from History until you empty the Trash.\n\n"
                             "One item comes with a warning; it's shown in the list.\n\n"
                             "2 locations will be skipped.\n\nWhat A, B are using is skipped.");

    items[0] = {.action = CleanupAction::emptyTrash};
    circumstances.contents.blockedBytes = 5'000'000'000;
    texts = Review::confirmation(items, circumstances);
    EXPECT_EQ(texts.button, "Move 0 KB to Trash");
    EXPECT_THAT(texts.message,
                AllOf(StartsWith("The Trash will also be emptied"), HasSubstr("includes 1 item (2 MB)")));

    // Where nothing is moved and everything is deleted, it says so, as the History does.
    const std::vector trashOnly = {CleanupItem{.bytes = 3'000'000'000, .action = CleanupAction::emptyTrash}};
    circumstances.contents = {};
    texts = Review::confirmation(trashOnly, circumstances);
    EXPECT_EQ(texts.title, "Delete 1 item for good?");
    EXPECT_EQ(texts.button, "Delete 3 GB Permanently");
    EXPECT_THAT(texts.message, AllOf(StartsWith("Emptying the Trash deletes everything in it for good"),
                                     Not(HasSubstr("put them back")), Not(HasSubstr("also"))));

    circumstances.isTest = true;
    texts = Review::confirmation(items, circumstances);
    EXPECT_EQ(texts.title, "Test cleaning up 2 items?");
    EXPECT_THAT(texts.message, AllOf(StartsWith("Test mode is on"), Not(HasSubstr("emptied"))));
}

TEST(ReviewTexts, NamesAtMostThreeCoveringFolders) {
    EXPECT_EQ(Review::coveringMessage({itemOf("a"), itemOf("b"), itemOf("c"), itemOf("d"), itemOf("e")}),
              "“\u2068a\u2069”, “\u2068b\u2069”, “\u2068c\u2069” and 2 more are still selected. "
              "The matching items inside would be moved to the Trash with them.");
}

struct ReviewScreen : ModelTest {
    ReviewScreen() {
        testApplication();
        model.launch();
        model->setPreselectRecommended(false);
    }

    Driver& show() {
        driver.emplace([&] { return CleanupView(&*model); }, ui::Size{1000, 900});
        driver->alsoSettle = [&] { scheduler.settle(); };
        return *driver;
    }

    void choose(const std::vector<std::string>& relativePaths) {
        model->setSelected(mapped(relativePaths, findingAt), true, "Explore");
    }

    std::vector<std::string> chosenTitles() {
        return mapped(model->selection->items(), [](const auto& entry) { return entry.second->title; });
    }

    std::optional<Driver> driver;
};

TEST_F(ReviewScreen, TrimsTheSelectionByTheFilter) {
    choose({"w/apple", "w/apricot", "w/plum"});
    Driver& screen = show();
    EXPECT_FALSE(screen.isEnabled("Remove Matching (3)"));

    screen.fill(filter, "Kiwi");
    EXPECT_TRUE(screen.shows("Nothing selected matches “Kiwi”"));
    EXPECT_FALSE(screen.isEnabled("Keep Only Matching"));
    screen.fill(filter, " ");
    EXPECT_FALSE(screen.isEnabled("Keep Only Matching"));
    EXPECT_TRUE(screen.isEnabled("Remove Matching (3)"));

    screen.fill(filter, "AP");
    screen.click("Keep Only Matching");
    EXPECT_THAT(chosenTitles(), UnorderedElementsAre("w/apple", "w/apricot"));
    screen.click({"Keep this", "w/apricot"});
    EXPECT_THAT(chosenTitles(), ElementsAre("w/apple"));

    screen.click("Clear All");
    EXPECT_TRUE(screen.shows("Nothing selected"));
    EXPECT_FALSE(screen.isEnabled("Move to Trash"));
}

TEST_F(ReviewScreen, AReviewThatOnlyEmptiesTheTrashOffersToDelete) {
    const Finding trash = Finding::make({.id = "trash",
                                         .title = "Trash",
                                         .paths = {TemporaryHome::path(".local/share/Trash/files")},
                                         .bytes = 2'000'000,
                                         .tier = Tier::safe,
                                         .action = CleanupAction::emptyTrash});
    model->setSelected({trash}, true, "Caches & Junk");
    Driver& screen = show();
    EXPECT_FALSE(screen.shows("Move to Trash"));
    screen.click("Delete Permanently");
    EXPECT_TRUE(screen.shows("Delete 1 item for good?"));
    EXPECT_TRUE(screen.shows("Delete 2 MB Permanently"));
}

TEST_F(ReviewScreen, AsksAboutFoldersThatStillCoverRemovedMatches) {
    choose({"w/app", "w/apple", "w/app/build", "v/build"});
    Driver& screen = show();
    screen.fill(filter, "build");
    screen.click("Remove Matching (1)");
    EXPECT_TRUE(screen.shows("“w/app” is still selected. *"));
    screen.click("Keep Them");
    EXPECT_THAT(chosenTitles(), UnorderedElementsAre("w/app", "w/apple"));

    choose({"w/app/build", "v/build"});
    screen.click("Remove Matching (1)");
    screen.click("Remove the Folders Too");
    EXPECT_THAT(chosenTitles(), ElementsAre("w/apple"));
    EXPECT_FALSE(screen.hasDialog());
}

TEST_F(ReviewScreen, ExtendsTheSelectionUnderEachSuggestionsOwnSource) {
    loadSample();
    Driver& screen = show();
    screen.click("All suggestions");
    EXPECT_EQ(screen.help("Select All Matching*"), "Type something to filter first");
    EXPECT_FALSE(screen.isEnabled("Select All Matching*"));

    SnapshotObserver::post(SnapshotNotification::snapshotReviewSearch, "node_modules");
    screen.click("Select All Matching*");
    ASSERT_GT(model->selectionState().size(), 1u);
    EXPECT_THAT(model->selectionState(), Each(Field(&CleanupItem::source, "Developer")));
    EXPECT_TRUE(screen.shows("This is sample data*"));
    EXPECT_FALSE(screen.isEnabled("Move to Trash"));

    screen.click("Safe"); // Anywhere in a row.
    EXPECT_TRUE(screen.isEnabled("Select All Matching (1)"));
    screen.click("Deselect Matching");
    EXPECT_TRUE(model->selection->isEmpty());
}

TEST_F(ReviewScreen, SelectAllMatchingCountsTheItemsItWillSelect) {
    // An old disk image is an installer among the junk and a large file too: one item in two rows.
    TemporaryHome::writeBytes("Downloads/disk.iso", 120'000'000);
    TemporaryHome::setModified("Downloads/disk.iso", Dates::now() - 400 * Dates::day);
    TemporaryHome::writeBytes("Videos/iso-trip.mp4", 80'000'000);
    scanHome();
    Driver& screen = show();
    screen.click("All suggestions");
    SnapshotObserver::post(SnapshotNotification::snapshotReviewSearch, "iso");
    ASSERT_EQ(screen.count("disk.iso"), 2);
    screen.click("Select All Matching (2)");
    EXPECT_EQ(model->selectionState().size(), 2u);
    EXPECT_FALSE(screen.isEnabled("Select All Matching*"));

    screen.click("Deselect Matching");
    EXPECT_TRUE(model->selection->isEmpty());
    EXPECT_TRUE(screen.isEnabled("Select All Matching (2)"));
}

TEST_F(ReviewScreen, WaitsForTheContentsCheckAndSaysWhatIsSkipped) {
    TemporaryHome::write("v/Trips.photoslibrary/database");
    const std::string held = TemporaryHome::write("w/log");
    scanHome();
    const ChildProcess reader({"tail", "-f", held});
    ASSERT_TRUE(eventually([&] { return !OpenFiles::programs({held}).empty(); }));
    choose({"v", "w"});

    scheduler.holdBackground();
    Driver& screen = show();
    screen.alsoSettle = [&] { scheduler.runPosted(); };
    EXPECT_FALSE(screen.isEnabled("Checking…"));

    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_TRUE(screen.isEnabled("Move to Trash"));
    EXPECT_TRUE(screen.shows("One selected location can't be moved*"));
    EXPECT_TRUE(screen.shows("It contains a media library*"));
    EXPECT_TRUE(screen.shows("In use right now"));
    EXPECT_TRUE(screen.shows("tail is using files you selected. What it's using is skipped while it runs."));
    EXPECT_FALSE(screen.shows("Quit*"));
}

TEST_F(ReviewScreen, CleansOnlyWhatWasConfirmed) {
    TemporaryHome::write("w/confirmed");
    TemporaryHome::write("w/later");
    scanHome();
    choose({"w/confirmed"});
    Driver& screen = show();

    screen.press("Return");
    EXPECT_TRUE(screen.shows("Move 1 item to the Trash?"));
    screen.press("Return"); // Does not confirm.
    EXPECT_THAT(model->history(), IsEmpty());

    if (!screen.hasDialog()) screen.click("Move to Trash");
    choose({"w/later"});
    screen.click("Move 1 byte*");
    EXPECT_FALSE(TemporaryHome::exists("w/confirmed"));
    EXPECT_TRUE(TemporaryHome::exists("w/later"));
    EXPECT_THAT(chosenTitles(), ElementsAre("w/later"));
}

} // namespace
