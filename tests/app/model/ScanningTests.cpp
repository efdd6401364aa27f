#include "app/model/BusyPaths.h"
#include "tests/app/model/ModelTest.h"

using namespace testing;
using Phase = AppModel::Phase;

using Scanning = ModelTest;

TEST_F(Scanning, ACancelledOrSupersededScanNeverShowsItsResult) {
    const std::string other = TemporaryHome::makeFolder("other");
    model.launch();
    scheduler.holdBackground();
    model->loadDemo();
    model->cancelScan();
    EXPECT_EQ(model->phase(), Phase::welcome);
    model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
    model->cancelScan();
    model->prepareAndScan(ScanTarget::folder(other));

    std::vector<std::string> shown;
    const Binding watcher([&] {
        if (model->result()) shown.push_back(model->result()->target.path);
        EXPECT_EQ(model->phase() == Phase::ready, model->result() != nullptr) << "a change was seen half made";
    });
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_THAT(shown, ElementsAre(other));
}

TEST_F(Scanning, AFailureIsToldAndTheFormerResultStays) {
    const ScanTarget missing = ScanTarget::folder(TemporaryHome::path("missing"));
    model.launch();
    model->prepareAndScan(missing);
    scheduler.settle();
    EXPECT_THAT(model->errorMessage(), Optional(StartsWith("Couldn't read ")));
    EXPECT_EQ(model->phase(), Phase::welcome);

    loadSample();
    model->prepareAndScan(missing);
    scheduler.settle();
    EXPECT_EQ(model->phase(), Phase::ready);
    EXPECT_TRUE(model->isSample());
}

TEST_F(Scanning, TheModelMayGoWhileWorkRuns) {
    writeProject("idle", 400);
    for (int step = 0; step < 20; ++step) {
        model.launch();
        if (step % 2) {
            scanHome();
            model->contentsCheck(model->selectionState());
            model->checkProgramsUsingSelection(true);
            model->setInactiveDays(30);
        }
        model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
        scheduler.runPosted();
        model.quit();
    }
    scheduler.settle();
}

TEST_F(Scanning, ANewThresholdMovesOnlyTheProjectsItConcerns) {
    const std::string idle = writeProject("idle", 200);
    const std::string resting = writeProject("resting", 60);
    const std::string byHand = writeProject("active", 1);
    model.launch();
    scanHome();
    model->setSelected({findingAt(byHand)}, true, "Explore");
    const auto chosenAfter = [&](std::initializer_list<int> thresholds) {
        for (const int days : thresholds)
            model->setInactiveDays(days);
        scheduler.settle();
        return BusyPaths::pathsToMove(model->selectionState());
    };

    EXPECT_THAT(chosenAfter({365, 30}), UnorderedElementsAre(idle, resting, byHand));
    EXPECT_EQ(model->result()->revision, 1) << "the first analysis was superseded";
    EXPECT_THAT(chosenAfter({365}), ElementsAre(byHand));
}

TEST_F(Scanning, PromptsComeBeforeTheScanAndADeniedPlaceIsLeftOut) {
    TemporaryHome::write("Desktop/a.txt");
    TemporaryHome::write("Documents/b.txt");
    model.services.fullDiskAccessCheck = [] { return false; };
    model.services.placeProber = [](Place place, const std::string&) {
        return place == Place::documents ? PlaceAccess::denied : PlaceAccess::allowed;
    };
    model.launch();
    scheduler.holdBackground();
    model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
    EXPECT_EQ(model->accessRequest(), (AppModel::AccessRequest{Place::desktop, 0, 2}));
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_EQ(model->accessRequest(), std::nullopt);
    EXPECT_TRUE(model->result()->tree->node(TemporaryHome::path("Desktop/a.txt")));
    EXPECT_FALSE(model->result()->tree->node(TemporaryHome::path("Documents/b.txt")));
    EXPECT_THAT(model->exclusions(ScanTarget::folder(TemporaryHome::path("Documents"))),
                Not(Contains(TemporaryHome::path("Documents"))));

    model.launch();
    EXPECT_EQ(model->placeAccess->at(Place::documents), PlaceAccess::denied);
    scheduler.holdBackground();
    model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
    scheduler.advance(0.3);
    EXPECT_EQ(model->accessRequest(), std::nullopt) << "an answered place is explained only when it is slow";
    scheduler.advance(0.2);
    EXPECT_NE(model->accessRequest(), std::nullopt);
}

TEST_F(Scanning, TheResultIsLetGoAQuarterOfAnHourAfterTheLastClose) {
    model.launch();
    loadSample();
    model->setKeepInMenuBar(true);
    model->windowClosed();
    scheduler.advance(600);
    model->windowShown();
    model->windowClosed();
    scheduler.advance(899);
    EXPECT_TRUE(model->result());

    scheduler.advance(1);
    EXPECT_FALSE(model->result());
    EXPECT_TRUE(model->scanReleased());
    EXPECT_TRUE(model->selection->isEmpty());
    EXPECT_EQ(model->phase(), Phase::welcome);
}

TEST_F(Scanning, AnOutsideProgramThatFailsToShowOrOpenAnItemIsToldOf) {
    model.launch();
    scanHome();
    model.workspace.fails = true;
    model->reveal(TemporaryHome::path("a.txt"));
    EXPECT_THAT(model->errorMessage(), Optional(AllOf(StartsWith("It couldn't be shown in the file manager."),
                                                      HasSubstr("The file manager didn't answer."))));
    model->open(TemporaryHome::path("Finder notes.txt"));
    EXPECT_THAT(model->errorMessage(),
                Optional(StartsWith("“\u2068Finder notes.txt\u2069” couldn't be opened. Nothing opens it.")));
}
