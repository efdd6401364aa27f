#include "platform/system/TrashFolder.h"
#include "tests/app/model/ModelTest.h"
#include "tests/support/ui/TestApp.h"

#include <filesystem>

using namespace testing;
using enum CleanupRecord::Outcome;

namespace {

/// From a scan of real files to their deletion, by clicks in the main window alone.
struct CleanupRoad : Test {
    void start(const std::vector<std::string>& arguments = {}) {
        window = &app.launch(arguments);
        app.model->setPreselectRecommended(false);
        app.model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
        window->waitUntil([&] { return app.model->phase() == AppModel::Phase::ready; });
    }

    /// Ticks both projects' packages and two folders, then takes one of each out again.
    void chooseAndTrim() {
        window->click("Developer");
        if (window->shows("Expand All")) window->click("Expand All");
        window->click("shop");
        window->click("blog");
        window->click("Explore");
        window->click("Exports");
        window->click("Thesis");

        window->click("Review Cleanup");
        EXPECT_TRUE(window->shows("Selected (4)"));
        window->click({"Keep this", "Thesis"});
        window->fill("Filter, e.g. node_modules or Chrome", "blog");
        window->click("Remove Matching (1)");
        EXPECT_THAT(mapped(app.model->selectionState(), &CleanupItem::source), ElementsAre("Explore", "Developer"));
    }

    void moveToTrash() {
        window->click("Move to Trash");
        EXPECT_TRUE(window->shows("Move 2 items to the Trash?"));
        window->click("* MB to Trash");
        window->waitUntil([&] { return window->shows("* MB moved to the Trash"); });
    }

    /// The disk, the Trash and the stored History all say that this became of the two chosen folders.
    void expectEverywhere(CleanupRecord::Outcome outcome) {
        window->settle();
        const bool areInPlace = outcome == restored || outcome == simulated;
        EXPECT_EQ(TemporaryHome::read(shop + "/pad/index.js") == ModelTest::packageText(), areInPlace);
        EXPECT_EQ(TemporaryHome::read(exported) == "figures", areInPlace);
        EXPECT_TRUE(TemporaryHome::exists(blog) && TemporaryHome::exists(thesis));
        EXPECT_THAT(inTrash(), UnorderedElementsAreArray(outcome == trashed ? chosenNames : Names()));

        app.model->flushHistory();
        const auto stored = HistoryStore(UserHome::ofThisProcess()).load();
        ASSERT_EQ(stored.size(), app.model->history->size());
        EXPECT_THAT(mapped(stored.at(0).records, &CleanupRecord::outcome), ElementsAre(outcome, outcome));
    }

    using Names = std::vector<std::string>;

    static Names inTrash() {
        Names names;
        std::error_code missing;
        for (const auto& entry :
             std::filesystem::directory_iterator(TrashFolder::ofHome(TemporaryHome::path()), missing))
            names.push_back(entry.path().filename());
        return names;
    }

    const std::string shop = ModelTest::writeProject("shop", 400);
    const std::string blog = ModelTest::writeProject("blog", 400);
    const std::string exported = TemporaryHome::write("Exports/table.csv", "figures");
    const std::string thesis = TemporaryHome::write("Thesis/draft.txt", "words");
    const Names chosenNames = {"Exports", "node_modules"};
    TestApp app;
    Driver* window = nullptr;
};

TEST_F(CleanupRoad, CleansPutsBackCleansAgainAndDeletesForGood) {
    start();
    chooseAndTrim();
    moveToTrash();
    expectEverywhere(trashed);
    EXPECT_TRUE(app.model->selection->isEmpty());

    window->click("Put Everything Back");
    expectEverywhere(restored);
    EXPECT_FALSE(window->window().hasSheet());

    window->click("Rescan");
    chooseAndTrim();
    moveToTrash();
    window->click("Done");
    expectEverywhere(trashed);

    start();
    window->click("History");
    EXPECT_TRUE(window->shows("2 put back"));
    window->click("Empty from Trash…");
    window->click("* MB Permanently");
    expectEverywhere(deleted);
    EXPECT_TRUE(window->shows("* MB deleted"));
    EXPECT_FALSE(window->shows("Put All Back"));
}

TEST_F(CleanupRoad, ChangesNothingInTestMode) {
    start({"--test-mode"});
    chooseAndTrim();
    window->click("Test Cleanup");
    window->click("Run Test");
    EXPECT_TRUE(window->shows("2 items passed every check.*"));
    EXPECT_FALSE(window->shows("Put Everything Back"));
    window->click("Done");
    expectEverywhere(simulated);

    window->click("History");
    EXPECT_TRUE(window->shows("Clean up 2 items") && window->shows("Test run — nothing changed"));
    EXPECT_FALSE(window->shows("Empty from Trash…"));
}

TEST_F(CleanupRoad, AgreeingToATestIsNoConsentToTheRealThing) {
    start();
    chooseAndTrim();
    const auto answerWithTestModeOff = [&](const char* button) {
        ASSERT_TRUE(window->hasDialog());
        app.model->setTestMode(false);
        window->click(button);
        EXPECT_TRUE(window->shows("Test mode was turned off*"));
        window->click("OK");
    };
    app.model->setTestMode(true);
    window->click("Test Cleanup");
    answerWithTestModeOff("Run Test");
    EXPECT_THAT(inTrash(), IsEmpty());

    moveToTrash();
    window->click("Done");
    window->click("History");
    for (const auto& [question, answer] :
         {std::pair{"Clear History", "Clear History"}, {"Empty from Trash…", "* MB Permanently"}}) {
        app.model->setTestMode(true);
        window->click(question);
        answerWithTestModeOff(answer);
        expectEverywhere(trashed);
    }
}

TEST_F(CleanupRoad, OnlyLogsPuttingBackAndDeletingInTestMode) {
    start();
    chooseAndTrim();
    moveToTrash();
    window->click("Done");

    app.model->setTestMode(true);
    window->click("History");
    window->click("Put All Back");
    window->click("Empty from Trash…");
    window->click("* MB Permanently");
    expectEverywhere(trashed);
    EXPECT_TRUE(window->shows("Put back Exports") && window->shows("Delete Exports from the Trash"));
}

} // namespace
