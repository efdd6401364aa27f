#include "platform/base/Json.h"
#include "tests/app/monitor/MonitorFixture.h"
#include "tests/support/TemporaryHome.h"

using Sampling = MonitorFixture;
using testing::Contains;
using testing::Not;

TEST_F(Sampling, PublishesAllOfOneSample) {
    machine->addApp(10, "Editor", 4 * gibibyte, 1);
    machine->addJob(20, "com.example.agent", 3 * gibibyte);
    machine->addTool(30, "worker", 2 * gibibyte);
    machine->addTool(40, "small", 1);
    launch();

    EXPECT_THAT(mapped(monitor->apps(), &MemoryConsumer::name), ElementsAre("Editor"));
    EXPECT_THAT(monitor->background(), SizeIs(3));
    EXPECT_EQ(entry(20).limitKey(), "job:com.example.agent");
    EXPECT_THAT(monitor->items(), SizeIs(1));
    EXPECT_EQ(monitor->advice->at(0).id, "healthy");
    EXPECT_THAT(monitor->samples(), ElementsAre(MemoryMonitor::Sample{scheduler.now(), 8}));
    EXPECT_THAT(mapped(monitor->history.points(0).at(0).top, &MemoryHistoryPoint::Top::name),
                ElementsAre("Editor", "agent", "worker"));
    EXPECT_EQ(dockTile.snapshot, monitor->snapshot());
}

TEST_F(Sampling, FollowsWhoIsLooking) {
    launch();
    const auto secondsOfSamplesWithin = [&](Seconds time) {
        const Date from = scheduler.now();
        scheduler.advance(time);
        const auto taken = filtered(monitor->samples(), [&](const auto& point) { return point.date > from; });
        return mapped(taken, [](const auto& point) { return std::fmod(point.date, 60); });
    };
    EXPECT_THAT(secondsOfSamplesWithin(60), ElementsAre(15, 45));
    owner.dockDisplay = DockMemoryDisplay::off;
    EXPECT_THAT(secondsOfSamplesWithin(120), ElementsAre(15, 30, 30));
    monitor->setWindowOpen(true);
    EXPECT_THAT(secondsOfSamplesWithin(20), ElementsAre(10, 20));
    monitor->setVisible(true);
    EXPECT_THAT(secondsOfSamplesWithin(4), ElementsAre(22, 24));
    EXPECT_EQ(machine->itemReadings, 2);

    monitor->setVisible(false);
    monitor->setWindowOpen(false);
    monitor->setLimit({"job:a"});
    EXPECT_EQ(monitor->interval(), 10);
    scheduler.advance(2 * Dates::hour);
    EXPECT_THAT(monitor->samples(), SizeIs(361));
    EXPECT_EQ(machine->itemReadings, 5);
}

TEST_F(Sampling, AReadThatHangsHoldsNothingUpForLong) {
    launch();
    monitor->setWindowOpen(true);
    scheduler.holdBackground();
    monitor->sample(true);
    monitor->sample(true);
    scheduler.advance(35);
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_EQ(machine->readings, 3);
    EXPECT_EQ(monitor->historyRevision(), 2) << "the overtaken answer is dropped";
    EXPECT_EQ(machine->itemReadings, 3) << "a request during a read gets one more";
}

TEST_F(Sampling, WhenLaunchdDoesNotAnswerWhatIsKnownStaysButNotForAReusedID) {
    machine->addJob(20, "com.a", 1);
    machine->addJob(21, "com.b", 1);
    launch();
    machine->state.jobs.reset();
    machine->backgroundItems.reset();
    ++machine->find(21)->startStamp;
    sample();
    EXPECT_EQ(monitor->jobsByPID(), (JobLabels{{20, "com.a"}}));
    EXPECT_THAT(monitor->items(), SizeIs(2));
}

TEST_F(Sampling, ABaselineLastsAsLongAsItsProgram) {
    machine->addApp(10, "Editor", gibibyte);
    launch();
    machine->find(10)->footprint = 2 * gibibyte;
    scheduler.advance(630);
    EXPECT_EQ(monitor->advice->at(0).title, "Editor keeps growing");

    machine->end(10);
    sample();
    machine->addApp(11, "Editor", 3 * gibibyte);
    sample();
    EXPECT_EQ(program(11).growth(), 0);
}

TEST_F(Sampling, WhatChangesWhileASampleIsReadCountsAsIfItWereGroupedOnArrival) {
    machine->addApp(10, "Editor", gibibyte, 1);
    machine->addTool(20, "worker", 2 * gibibyte);
    launch();

    scheduler.holdBackground();
    monitor->sample(true);
    monitor->setLimit({entry(20).limitKey(), "worker", gibibyte, Action::warn});
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_THAT(entry(20).reasons, Contains(BackgroundEntry::Reason(BackgroundEntry::OverLimit{gibibyte})));

    machine->addTool(30, "builder", gibibyte);
    scheduler.holdBackground();
    monitor->sample(true);
    monitor->apply(machine->read());
    machine->find(30)->footprint = 3 * gibibyte;
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_EQ(program(30).growth(), 2 * gibibyte) << "the baseline is the one the reading in between gave";
}

/// A second monitor that is given each reading on the main thread shows just what the sampling one does.
TEST_F(Sampling, AReadingGroupedWhereItWasReadShowsWhatGroupingItHereWould) {
    machine->addApp(10, "Editor", 4 * gibibyte, 1);
    machine->addApp(11, "Viewer", gibibyte);
    machine->addTool(20, "worker", 2 * gibibyte);
    machine->addTool(21, "worker", 2 * gibibyte);
    (*machine->state.jobs)[22] = "com.example.agent";
    machine->addTool(22, "agent", 3 * gibibyte);
    launch();
    Preferences otherPreferences;
    MemoryMonitor other({scheduler, otherPreferences, {}, nullptr, nullptr, nullptr, machine});
    other.apply(machine->read());

    const auto turns = std::to_array<std::function<void()>>({
        [&] { machine->find(20)->footprint = 5 * gibibyte; },
        [&] {
            machine->state.jobs.reset();
            ++machine->find(22)->startStamp;
        },
        [&] { machine->end(11); },
        [&] { machine->addApp(12, "Viewer", 6 * gibibyte, 2); },
    });
    for (const auto& turn : turns) {
        turn();
        scheduler.advance(10);
        other.apply(machine->read());
        sample();
        EXPECT_EQ(monitor->jobsByPID(), other.jobsByPID());
        EXPECT_EQ(monitor->consumers(), other.consumers());
        EXPECT_EQ(monitor->apps(), other.apps());
        EXPECT_EQ(monitor->background(), other.background());
        EXPECT_EQ(monitor->advice(), other.advice());
    }
}

/// Held background work shows what the main thread did on its own: it only takes what was worked out elsewhere.
TEST_F(Sampling, TheMainThreadNeitherGroupsNorAdvises) {
    machine->addTool(20, "worker", 2 * gibibyte);
    launch();
    const auto releaseOnce = [&] {
        scheduler.releaseBackground();
        scheduler.holdBackground();
        scheduler.settle();
    };

    // A limit set while the reading is on its way has it grouped again, away from the main thread too.
    scheduler.holdBackground();
    monitor->sample(false);
    machine->find(20)->footprint = 3 * gibibyte;
    monitor->setLimit({entry(20).limitKey(), "worker", gibibyte, Action::warn});
    releaseOnce();
    EXPECT_EQ(program(20).footprint, 2 * gibibyte) << "the reading waits to be grouped again";
    releaseOnce();
    EXPECT_EQ(program(20).footprint, 3 * gibibyte);
    EXPECT_THAT(entry(20).reasons, Contains(BackgroundEntry::Reason(BackgroundEntry::OverLimit{gibibyte})));

    const BackgroundItem leftover{.label = "com.gone",
                                  .plistPath = "/p/com.gone.plist",
                                  .program = "/gone",
                                  .programState = BackgroundItem::ProgramState::missing};
    machine->backgroundItems->push_back(leftover);
    monitor->sample(true);
    releaseOnce();
    EXPECT_THAT(monitor->items(), ElementsAre(leftover));
    EXPECT_THAT(mapped(monitor->advice(), &MemoryAdvice::kind), Not(Contains(MemoryAdvice::Kind::leftoverItems)))
        << "the new items are advised on elsewhere";
    scheduler.releaseBackground();
    scheduler.settle();
    EXPECT_THAT(mapped(monitor->advice(), &MemoryAdvice::kind), Contains(MemoryAdvice::Kind::leftoverItems));
}

TEST_F(Sampling, BetweenSamplesNoTimerRuns) {
    machine->addApp(10, "Editor", gibibyte, 1);
    launch();
    for (const bool visible : {true, false}) {
        monitor->setVisible(visible);
        scheduler.settle();
        const int before = scheduler.timersRun();
        const std::size_t samples = monitor->samples->size();
        scheduler.advance(120);
        EXPECT_EQ(scheduler.timersRun() - before, monitor->samples->size() - samples) << "one timer for each sample";
    }
}

TEST_F(Sampling, TheHistorySurvivesQuittingAndATrialRunKeepsItsOwn) {
    launch();
    scheduler.advance(120);
    const auto recorded = monitor->history.points(0);
    monitor->applicationWillTerminate();

    launch({"--snapshot", TemporaryHome::path("shots"), "--selftest"});
    monitor->systemWillSleep();
    EXPECT_THAT(MemoryHistory::load(TemporaryHome::path("shots/MemoryHistory.json")).points, SizeIs(1));

    launch();
    monitor->history.save();
    EXPECT_EQ(monitor->history.points(), recorded);
}

TEST_F(Sampling, QuittingWaitsForNeitherAReadNorAWatch) {
    machine->addTool(20, "worker", 1);
    machine->addJob(21, "com.a", 1);
    machine->stubborn = {20};
    launch();
    scheduler.holdBackground();
    monitor->stop(entry(20));
    monitor->stop(entry(21));
    monitor->sample(true);
    monitor->applicationWillTerminate();
    monitor.reset();

    scheduler.releaseBackground();
    scheduler.advance(Dates::hour);
    notifications.click();
    EXPECT_EQ(owner.timesOpened, 0);
}

TEST_F(Sampling, LimitsAreStoredAndAnUnreadableListIsKeptUntilTheyChange) {
    const Value damaged = *Json::parse(R"([{"key":"k","name":"n","bytes":1,"action":"explode"}])");
    preferences.set("memory.limits", damaged);
    launch();
    EXPECT_THAT(monitor->limits(), IsEmpty());
    EXPECT_EQ(Preferences().value("memory.limits"), damaged);

    const MemoryLimit first{"job:a", "A", 2, Action::stop}, second{"job:b", "B", 1};
    monitor->setLimit({"job:a", "Old", 1});
    monitor->setLimit(second);
    monitor->setLimit(first);
    launch({"--selftest"});
    monitor->removeLimit("job:a");
    launch();
    EXPECT_THAT(monitor->limits(), ElementsAre(first, second));
}

TEST_F(Sampling, KeepsTheFourNewestNoticesAndRewritesInPlace) {
    launch();
    const Uuid id = Uuid::random();
    monitor->show("1");
    monitor->show("2", {}, id);
    for (const char* text : {"3", "4", "5"})
        monitor->show(text);
    monitor->show("two", {}, id);
    monitor->dismiss(monitor->notices->front());
    EXPECT_THAT(notices(), ElementsAre("4", "3", "two"));
}

TEST_F(Sampling, TheLoginSwitchAlwaysReadsBackWhatIsTrue) {
    launch();
    std::vector<bool> shown;
    const Binding toggle([&] { shown.push_back(monitor->opensAtLogin()); });
    const auto set = [&](bool opens) {
        monitor->setOpensAtLogin(opens);
        scheduler.settle();
    };
    set(true);
    loginItem.refusal = "Read-only file system";
    set(false);
    owner.testMode = true;
    set(false);
    EXPECT_THAT(shown, ElementsAre(false, true, true, true));
    EXPECT_THAT(owner.errors, ElementsAre("The system didn't allow it: Read-only file system"));
    EXPECT_THAT(owner.log, ElementsAre(StartsWith("Don't open at login")));
}
