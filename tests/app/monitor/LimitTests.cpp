#include "core/text/Format.h"
#include "platform/system/Windows.h"
#include "tests/app/monitor/MonitorFixture.h"

namespace {

/// A tool, a launchd job and an app without windows, each using 2 GB.
struct Limits : MonitorFixture {
    static constexpr Pid tool = 20, job = 30, app = 40;

    Limits() {
        machine->addTool(tool, "worker", 2 * gibibyte);
        machine->addJob(job, "com.example.agent", 2 * gibibyte);
        machine->addApp(app, "Editor", 2 * gibibyte);
        launch();
    }

    /// The outcome of a limit after its settle time, with the limit removed again.
    std::string enforced(Pid pid, Action action) {
        const MemoryLimit set = limit(pid, action);
        scheduler.advance(40);
        const std::string outcome = outcomes().at(0);
        monitor->removeLimit(set.key);
        return outcome;
    }
};

} // namespace

TEST_F(Limits, StopAndRestartEachKindOfProgramInItsOwnWay) {
    limit(tool, Action::stop);
    limit(job, Action::restart);
    limit(app, Action::restart);
    scheduler.advance(29);
    EXPECT_THAT(machine->actions, IsEmpty());
    scheduler.advance(2);
    EXPECT_THAT(machine->actions, testing::UnorderedElementsAre("TERM 20", StartsWith("launchctl kickstart -k gui/"),
                                                                "quit 40", "open /Applications/Editor.app"));
    EXPECT_THAT(outcomes(), ElementsAre("Restarted", "Restarted fresh", "Stopped"));
    EXPECT_THAT(notified(), IsEmpty());
    EXPECT_THAT(notices(), IsEmpty());
}

TEST_F(Limits, SayWhyAProgramIsLeftAlone) {
    EXPECT_EQ(enforced(tool, Action::restart),
              "Over its limit — not restarted: the system doesn't start it, so it can't be restarted");

    (*machine->state.windows)[app] = 1;
    EXPECT_EQ(enforced(app, Action::stop), "Over its limit — not quit because it has a window open");
    EXPECT_EQ(enforced(app, Action::restart), "Over its limit — not restarted because it has a window open");
    EXPECT_EQ(notified().back(), "Editor is over its memory limit: It uses 2 GB, more than the 1 GB you set. "
                                 "Not restarted because it has a window open.");

    // Where its windows can't be asked to close, that is why; not a window that may be off screen.
    machine->state.apps.back().takesCloseRequests = false;
    const std::string why = Windows::whyWindowsCantBeClosed();
    EXPECT_EQ(enforced(app, Action::stop), "Over its limit — not quit: " + why);
    EXPECT_EQ(enforced(app, Action::restart), "Over its limit — not restarted: " + why);
    machine->state.apps.back().takesCloseRequests = true;

    machine->state.windows.reset();
    EXPECT_EQ(enforced(tool, Action::stop),
              "Over its limit — not stopped because its windows couldn't be looked at just now");

    machine->find(tool)->hasTerminal = true;
    EXPECT_EQ(enforced(tool, Action::stop), "Over its limit — not stopped because it's running in a terminal window");

    machine->find(tool)->arguments = {"worker: idle"};
    sample();
    EXPECT_THAT(enforced(tool, Action::stop),
                StartsWith("Over its limit — not stopped: the command line of this worker program doesn't start"));

    monitor->setLimit({"exe:/opt/tools/agent", "agent", 1, Action::stop});
    scheduler.advance(40);
    EXPECT_THAT(outcomes().at(0), StartsWith("Over its limit — not stopped: it was set by an earlier version"));
    EXPECT_THAT(machine->actions, IsEmpty());
}

TEST_F(Limits, OnlyLogInTestMode) {
    owner.testMode = true;
    EXPECT_EQ(enforced(tool, Action::stop), "Would be stopped (test mode)");
    EXPECT_EQ(enforced(job, Action::restart), "Would be restarted (test mode)");
    EXPECT_EQ(enforced(app, Action::restart), "Would be restarted (test mode)");
    EXPECT_THAT(owner.log, ElementsAre("Stop worker | kill -TERM 20   (/opt/tools/worker)",
                                       StartsWith("Restart com.example.agent | /bin/launchctl kickstart -k"),
                                       StartsWith("Restart Editor | Quits it like Ctrl+Q, then opens /Applications/")));
    EXPECT_THAT(machine->actions, IsEmpty());
    EXPECT_THAT(notified(), IsEmpty());
}

TEST_F(Limits, AProgramThatIgnoresTheRequestIsAskedOnceAndThenReported) {
    machine->stubborn = {tool};
    const MemoryLimit set = limit(tool, Action::stop);
    scheduler.advance(30);
    EXPECT_THAT(outcomes(), ElementsAre("Stopping…"));
    EXPECT_THAT(monitor->namesOverLimit(), ElementsAre("worker"));
    scheduler.advance(30);
    EXPECT_THAT(outcomes(), ElementsAre("Asked to quit; still running (watching for it to end)"));
    scheduler.advance(1810);

    EXPECT_THAT(machine->actions, ElementsAre("TERM 20"));
    EXPECT_THAT(outcomes(), ElementsAre("Still over its limit — asked to stop 30 minutes ago, it's still running",
                                        EndsWith("it's no longer watched")));
    EXPECT_THAT(notified(), ElementsAre("worker is over its memory limit: It uses 2 GB, more than the 1 GB you set.",
                                        StartsWith("Couldn't keep worker under its memory limit: It uses 2 GB"),
                                        EndsWith("you set. Asked to stop 30 minutes ago, it's still running.")));
    for (const auto& posted : notifications.posted)
        EXPECT_EQ(posted.id, set.notificationID());
}

TEST_F(Limits, RemovingOneLetsGoOfAStopButStillReopensAnApp) {
    machine->stubborn = {tool, app};
    const std::vector keys{limit(tool, Action::stop).key, limit(app, Action::restart).key};
    scheduler.advance(35);
    for (int time = 0; time < 2; ++time)
        for (const std::string& key : keys)
            monitor->removeLimit(key);
    EXPECT_THAT(monitor->limitsOver(), IsEmpty());
    EXPECT_EQ(outcomes().at(0), "Restarting… (the limit was removed; it's still opened again once it has quit)");

    machine->end(tool);
    machine->end(app);
    scheduler.advance(60);
    EXPECT_THAT(outcomes(), ElementsAre("Restarted", "Asked to stop — no longer watched: the limit was removed"));
    EXPECT_EQ(machine->actions.back(), "open /Applications/Editor.app");
    EXPECT_THAT(notified(), IsEmpty());
}

TEST_F(Limits, AnAppThatDidNotOpenAgainCanBeOpenedFromItsEvent) {
    machine->openFailure = "It is damaged.";
    limit(app, Action::restart);
    scheduler.advance(30);
    const MemoryMonitor::LimitEvent event = monitor->limitEvents->at(0);
    EXPECT_THAT(notified(), ElementsAre(StartsWith("Couldn't keep Editor under")));

    monitor->openApp(event.openPath.value(), event.id);
    EXPECT_THAT(notices(), ElementsAre("Editor didn't open: It is damaged."));
    machine->openFailure.reset();
    monitor->openApp(*event.openPath, event.id, monitor->notices->at(0).id);
    EXPECT_THAT(outcomes(), ElementsAre("Quit, but it didn't open again (It is damaged.); opened again"));
    EXPECT_EQ(monitor->limitEvents->at(0).openPath, std::nullopt);
    EXPECT_THAT(notices(), IsEmpty());
}

TEST_F(Limits, TellingRepeatsAfterEachPauseButNotifiesTwiceAnHour) {
    notifications.permission = NotificationCenter::Permission::notDetermined;
    const MemoryLimit set = limit(tool, Action::warn);
    EXPECT_EQ(notifications.timesAsked, 1);
    scheduler.advance(6 * 60);
    // Once a pause ended, the next notice would come within the quiet half hour, so none is posted, and none is said.
    EXPECT_THAT(outcomes(), ElementsAre("Still over its limit", "Over its limit — you were told"));
    EXPECT_THAT(monitor->status(set).pause, testing::Optional(testing::HasSubstr(": it was still over at ")));
    scheduler.advance(Dates::hour - 6 * 60);
    const auto told = testing::Eq("Over its limit — you were told");
    EXPECT_THAT(outcomes(),
                testing::AllOf(SizeIs(12), testing::Each(testing::AnyOf(told, testing::Eq("Still over its limit")))));
    EXPECT_EQ(std::ranges::count(outcomes(), "Over its limit — you were told"), 2);
    EXPECT_THAT(notified(), SizeIs(2));
    notifications.click();
    EXPECT_EQ(owner.timesOpened, 1);
}

TEST_F(Limits, OnlyTheHundredNewestEventsAreKept) {
    launch({"--selftest"});
    for (int index = 0; index <= 100; ++index) {
        const std::string name = std::to_string(index);
        monitor->setLimit({"app:" + *machine->addApp(100 + index, name, 1).appPath(), name});
    }
    sample();
    scheduler.advance(30);
    ASSERT_THAT(outcomes(), SizeIs(100));
    EXPECT_EQ(monitor->limitEvents->back().name, "1");
}

TEST_F(Limits, ANotificationThatWasNotDeliveredStartsNoQuietPeriod) {
    using enum NotificationCenter::Delivery;
    notifications.permission = NotificationCenter::Permission::off;
    limit(tool, Action::warn);
    scheduler.advance(30);
    EXPECT_TRUE(monitor->notificationsOff());

    notifications.permission = NotificationCenter::Permission::allowed;
    notifications.holdsPosts = true;
    scheduler.advance(600);
    ASSERT_THAT(notified(), SizeIs(1)) << "none while the last is unanswered";
    notifications.unanswered[0](failed);
    notifications.unanswered[0](delivered);
    EXPECT_TRUE(monitor->notificationsOff());

    scheduler.advance(600);
    notifications.unanswered.at(1)(delivered);
    EXPECT_FALSE(monitor->notificationsOff());
    scheduler.advance(1800);
    monitor.reset();
    notifications.unanswered.at(2)(delivered);
}

TEST_F(Limits, TrialRunsNeverNotify) {
    for (const char* flag : {"--selftest", "--snapshot"}) {
        launch({flag});
        EXPECT_EQ(enforced(tool, Action::warn), "Over its limit");
    }
    EXPECT_THAT(notified(), IsEmpty());
}

TEST_F(Limits, StatusShowsTheLargestMatchOrPointsToASimilarProgram) {
    const MemoryLimit set = limit(tool, Action::warn, 9 * gibibyte);
    machine->addTool(21, "worker", 3 * gibibyte);
    sample();
    EXPECT_EQ(monitor->status(set),
              (MemoryMonitor::LimitStatus{.footprint = 3 * gibibyte, .identity = entry(21).limitIdentity}));
    EXPECT_THAT(monitor->status({"exe:/opt/tools/worker"}).onlyTells.value(), EndsWith("the program's ••• menu"));
    EXPECT_THAT(monitor->status({"cmd:other"}).onlyTells.value(), HasSubstr("started with couldn't be read"));
    EXPECT_EQ(monitor->status({"app:/A.app"}), MemoryMonitor::LimitStatus());

    machine->find(21)->workingDirectory = "/elsewhere";
    machine->find(tool)->arguments.push_back("--fast");
    sample();
    EXPECT_THAT(monitor->status(set).unmatched.value(),
                testing::MatchesRegex("Not matched since ..:.., though a “worker” program runs in its folder.*"));
    limit(tool, Action::warn, 9 * gibibyte);
    scheduler.suspendSystemFor(Dates::day);
    EXPECT_THAT(monitor->status(set).unmatched.value(),
                testing::MatchesRegex(".* 2027 at .*A “worker” program runs in another folder;.*"));
}

TEST_F(Limits, APauseIsSaidOnThePageAndEndsWhenTheLimitIsSavedAgain) {
    const MemoryLimit set = limit(tool, Action::warn);
    scheduler.advance(30);
    ASSERT_THAT(outcomes(), ElementsAre("Over its limit — you were told"));
    const Date told = scheduler.now();
    const auto waits =
        "Waits until " + Format::time(told + LimitWatch::cooldown) + ": you were told at " + Format::time(told);
    EXPECT_THAT(monitor->status(set).pause, testing::Optional(waits));

    scheduler.advance(60);
    EXPECT_THAT(outcomes(), SizeIs(1)) << "the pause holds while nobody touches the limit";
    monitor->setLimit(set);
    EXPECT_EQ(monitor->status(set).pause, std::nullopt);
    scheduler.advance(30);
    EXPECT_THAT(outcomes(), SizeIs(2)) << "saved again, it acts within half a minute";
}
