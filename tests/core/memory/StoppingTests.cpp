#include "core/memory/AppQuit.h"
#include "core/memory/ProgramStop.h"
#include "core/memory/Recheck.h"
#include "tests/support/MadeUpPrograms.h"
#include "tests/support/ManualScheduler.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using Part = StopReport::Part;

TEST(StopReport, PutsTheWorstPartIntoWords) {
    struct Case {
        StopReport report;
        const char* text;
        const char* verb;
        const char* message;
    };
    const Case cases[] = {
        {{},
         "Not stopped: there was nothing it could stop",
         "stop",
         "Couldn't stop N: there was nothing it could stop."},
        {{{Part::leftAlone("a"), Part::failed("b"), Part::stopped()}},
         "Couldn't stop: b (the rest stopped)",
         "turn off",
         "Couldn't turn off N: b."},
        {{{Part::stopped(), Part::leftAlone("a")}},
         "Partly stopped; the rest wasn't: a",
         "stop",
         "N was left alone: a."},
        {{{Part::alreadyStopped(), Part::leftAlone("a")}}, "Not stopped: a", "stop", "N was left alone: a."},
        {ProgramStop::report(Ending::stillRunning), "Asked to quit; still running (watching for it to end)", "stop",
         "N was asked to stop and is still running. You'll see here when it has ended."},
        {{{Part::stillRunning()}},
         "Asked to quit; still running",
         "force stop",
         "N was told to end at once, but is still running. You'll see here when it has ended."},
        {ProgramStop::report(Ending::gaveUp),
         "Asked to quit, but it was still running half an hour later; it's no longer watched", "restart",
         "N was asked to restart, but the process it had was still running half an hour later; it's no longer "
         "watched."},
        {ProgramStop::report(Ending::endedLater), "Stopped (it took a while)", "restart", "N has restarted."},
        {{{Part::alreadyStopped()}}, "It had already stopped", "turn off", "N is turned off and has stopped."},
    };
    for (const auto& [report, text, verb, message] : cases) {
        EXPECT_EQ(report.text(), text);
        EXPECT_EQ(report.message(verb, "N", true), message);
        EXPECT_EQ(report.message(verb, "N", false).has_value(), !report.succeeded()) << text;
    }
}

namespace {

struct Watching : testing::Test {
    void stop(ProgramStop::Request request) {
        request.act = [](const LaunchJobRef& job) {
            const Completion<LaunchOutcome> outcome;
            outcome.complete(job.label == "bad" ? LaunchOutcome::failed("no")
                                                : LaunchOutcome::done(LaunchOutcome::Note::wasNotRunning));
            return outcome;
        };
        request.isRunning = [this](const ProcessMemory&) { return running; };
        request.sent = [this] { ++timesSent; };
        request.report = [this](const StopReport& report) { reports.push_back(report); };
        tasks.spawn(ProgramStop::run(scheduler, request, cancellation.get_token()));
    }

    void restart(bool canAsk) {
        const auto reopen = [this] {
            ++timesReopened;
            return std::expected<void, std::string>();
        };
        tasks.spawn(
            AppQuit::run(scheduler, {.terminate = [=] { return canAsk; },
                                     .hasQuit = [this] { return !running; },
                                     .reopen = reopen,
                                     .sent = [this] { ++timesSent; },
                                     .report = [this](const auto& outcome) { outcomes.push_back(outcome.kind); }}));
    }

    void endAfter(Seconds time) {
        scheduler.advance(time);
        running = false;
        scheduler.advance(1);
    }

    ManualScheduler scheduler;
    std::stop_source cancellation;
    bool running = true;
    int timesSent = 0;
    int timesReopened = 0;
    std::vector<StopReport> reports;
    std::vector<AppQuit::Outcome::Kind> outcomes;
    const ProcessMemory process = madeUpProcess(20, "/opt/tool");
    TaskScope tasks;
};

} // namespace

TEST_F(Watching, AFailedJobIsNeitherSentNorWatched) {
    stop({.jobs = {{{"bad"}, {process}}}});
    EXPECT_THAT(reports, ElementsAre(StopReport{{Part::failed("no")}}));
    EXPECT_EQ(timesSent, 0);
}

TEST_F(Watching, AllWatchedProcessesMakeOnePartAfterTheKnownOnes) {
    stop({.jobs = {{{"idle"}}, {{"busy"}, {process}}}, .asked = {process}, .parts = {Part::leftAlone("a")}});
    endAfter(28);
    EXPECT_THAT(reports, ElementsAre(StopReport{{Part::leftAlone("a"), Part::alreadyStopped(), Part::stopped()}}));
    EXPECT_EQ(timesSent, 1);
    EXPECT_TRUE(tasks.isIdle());
}

TEST_F(Watching, TellsAfterThePatienceAndGivesUpAfterHalfAnHourInAll) {
    stop({.asked = {process}});
    scheduler.advance(29);
    EXPECT_THAT(reports, IsEmpty());
    scheduler.advance(1770);
    EXPECT_THAT(reports, ElementsAre(StopReport{.parts = {Part::stillRunning()}, .stillWatching = true}));
    scheduler.advance(1);
    EXPECT_EQ(reports.back(), (StopReport{.parts = {Part::stillRunning()}, .gaveUp = true}));
    EXPECT_TRUE(tasks.isIdle());
}

TEST_F(Watching, ACancelledRunEndsWithoutAReport) {
    stop({.asked = {process}});
    cancellation.request_stop();
    endAfter(0);
    EXPECT_THAT(reports, IsEmpty());
    EXPECT_TRUE(tasks.isIdle());
}

TEST_F(Watching, AnAppIsOpenedAgainOnlyWhenItQuitInTime) {
    using enum AppQuit::Outcome::Kind;
    restart(false);
    EXPECT_EQ(timesSent, 0);
    restart(true);
    endAfter(20);
    running = true;
    restart(true);
    endAfter(90);
    EXPECT_THAT(outcomes, ElementsAre(couldNotAsk, reopened, stillRunning, quitLater));
    EXPECT_EQ(timesReopened, 1);
}

TEST(Recheck, AcceptsOnlyTheVeryProgramThatWasShown) {
    ProcessMemory process = madeUpProcess(20, "/opt/tool");
    const BackgroundEntry shown(programOf(process), BackgroundEntry::Kind::tool);
    process.footprint = 5;
    const BackgroundEntry grown(programOf(process), shown.kind);
    ++process.startStamp;
    const BackgroundEntry reused(programOf(process), shown.kind);

    EXPECT_EQ(recheck(shown, {grown}, {}, {}).value(), grown);
    EXPECT_EQ(recheck(shown, {}, {}, {}).error(), ProgramChange::gone);
    EXPECT_EQ(recheck(shown, {reused}, {}, {}).error(), ProgramChange::replaced);
    EXPECT_EQ(recheck(shown, {}, {grown.consumer}, {}).error(), ProgramChange::inUse);
    EXPECT_EQ(recheck(shown, {}, {reused.consumer}, {}).error(), ProgramChange::replaced);
}

TEST(Recheck, FindsALaunchdJobByItsLabel) {
    BackgroundEntry shown(programOf(madeUpProcess(20, "/opt/tool")), BackgroundEntry::Kind::agent);
    shown.ownJob = {"com.a"};
    BackgroundEntry restarted = shown;
    restarted.consumer = programOf(madeUpProcess(21, "/opt/tool"));

    EXPECT_EQ(recheck(shown, {restarted}, {}, {}).value(), restarted);
    EXPECT_EQ(recheck(shown, {}, {restarted.consumer}, {{21, "com.a"}}).error(), ProgramChange::inUse);
    EXPECT_EQ(recheck(shown, {}, {restarted.consumer}, {{21, "com.b"}}).error(), ProgramChange::gone);
}
