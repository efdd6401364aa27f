#include "core/processes/BackgroundItems.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

namespace {

using namespace testing;
using namespace LaunchJobs;
using Result = HelperProgram::Result;

const std::string gui = target(LaunchDomain::user);
const std::string background = target(LaunchDomain::background);
const LaunchJobRef agent{"com.a"};
const Result notLoaded{113};
const Result timedOut{.status = -1, .timedOut = true};

/// Answers by whole command line, and with plain success where it has no answer.
struct FakeTool {
    std::map<std::string, Result> answers;
    std::vector<std::string> calls;

    Runner runner() {
        return [this](const Command& command, Seconds) {
            return answers[calls.emplace_back(Strings::joined(command, " "))];
        };
    }
};

TEST(LaunchJobs, OnlyPlainLabelsAreValid) {
    EXPECT_TRUE(isValidLabel("homebrew.mxcl.node@20+a_b-c"));
    EXPECT_TRUE(isValidLabel(std::string(199, 'a')));
    for (const std::string& label : std::vector<std::string>{"", "a b", "a/b", "é", "a\n", std::string(200, 'a')})
        EXPECT_FALSE(isValidLabel(label)) << label;
}

TEST(LaunchJobs, ParsersSkipWhatTheyCannotRead) {
    EXPECT_EQ(running(parseList("1\t0\theading\n7\t0\tcom.a\tx\n-\t0\tcom.b\n5\t0\tapplication.c\nshort\t0\n")),
              (JobLabels{{7, "com.a"}}));
    EXPECT_THAT(
        parseDisabled("{\n\"a\" => disabled\n\"b\" => enabled\n\"c\" => true\n\"d => true\" => false\n\"e\" => ?\n"),
        ElementsAre(Pair("a", true), Pair("b", false), Pair("c", true), Pair("d => true", false)));
    EXPECT_EQ(parsePID("ppid = 1\npid = \npid = 12x\n\tpid = 4321 \n"), 4321);
    EXPECT_EQ(LaunchJobRef::decoded(agent.encoded()), agent);
    EXPECT_EQ(LaunchJobRef::decoded(R"({"label":"a","domain":"gui"})"), std::nullopt);
}

TEST(LaunchJobs, NoAnswerIsNotTakenForAnEmptyOne) {
    FakeTool launchctl{{{"list", {1}}, {"print system/gone", notLoaded}, {"print system/odd", {5}}}};
    EXPECT_EQ(runningUserJobsIfAvailable(10, launchctl.runner()), std::nullopt);
    EXPECT_EQ(systemJobStateIfKnown("gone", launchctl.runner()), JobState());
    EXPECT_EQ(systemJobStateIfKnown("odd", launchctl.runner()), std::nullopt);
    EXPECT_EQ(systemJobStateIfKnown("not valid", launchctl.runner()), JobState());
    EXPECT_THAT(launchctl.calls, SizeIs(3));
}

TEST(LaunchJobs, WithoutLaunchctlListsAreEmptyAndActionsFail) {
    if (Subprocess::find(launchctlPath)) GTEST_SKIP() << "This system has launchctl.";
    EXPECT_EQ(runningUserJobsIfAvailable(10), JobLabels());
    EXPECT_TRUE(BackgroundItems::currentIfKnown({}, TemporaryHome::path()));
    EXPECT_THAT(perform(stopCommands(agent), agent, 60, launchctl).failure, Optional(HasSubstr("isn't installed")));
}

TEST(LaunchJobs, ShellLinesQuoteAndGuard) {
    const LaunchJobRef daemon{"d", LaunchDomain::system};
    EXPECT_EQ(shellLine(turnOffCommands(daemon)), "/bin/launchctl disable system/d; /bin/launchctl bootout system/d");
    EXPECT_EQ(adminShellLine(restartCommands(daemon), daemon), "/bin/launchctl kickstart -k system/d");
    EXPECT_EQ(adminShellLine(stopCommands(daemon), daemon),
              "if /bin/launchctl print system/d >/dev/null 2>&1; then /bin/launchctl bootout system/d; fi");
    EXPECT_EQ(adminShellLine(turnOnCommands(daemon, "/L/it's $x.plist"), daemon),
              "/bin/launchctl enable system/d && if ! /bin/launchctl print system/d >/dev/null 2>&1; "
              R"(then /bin/launchctl bootstrap system '/L/it'\''s $x.plist'; fi)");
}

TEST(LaunchJobs, ActsInTheDomainWhereTheJobIsLoaded) {
    FakeTool launchctl{{{"print " + gui + "/com.a", notLoaded}, {"bootstrap " + background + " /a.plist", {5}}}};
    EXPECT_EQ(perform(turnOnCommands(agent, "/a.plist"), agent, 60, launchctl.runner()),
              LaunchOutcome::done(LaunchOutcome::Note::wasAlreadyRunning));
    EXPECT_THAT(launchctl.calls, Contains("enable " + background + "/com.a"));
}

TEST(LaunchJobs, AFailureIsHarmlessOnlyWhenTheJobIsAsWanted) {
    const std::tuple<Result, Result, LaunchOutcome> cases[] = {
        {{3}, notLoaded, LaunchOutcome::done(LaunchOutcome::Note::wasNotRunning)},
        {timedOut, notLoaded, LaunchOutcome::done()},
        {timedOut, {}, LaunchOutcome::failed("the system didn't answer within a minute")},
        {{5, "Bad request.\n"}, timedOut, LaunchOutcome::failed("the system reported error 5")},
        {{5, "Boot-out failed\n", "\tTry again "},
         {},
         LaunchOutcome::failed("the system said “Boot-out failed Try again”")},
    };
    for (const auto& [bootout, print, outcome] : cases) {
        FakeTool launchctl{{{"bootout " + gui + "/com.a", bootout},
                            {"print " + gui + "/com.a", print},
                            {"print " + background + "/com.a", notLoaded}}};
        EXPECT_EQ(perform(stopCommands(agent), agent, 60, launchctl.runner()), outcome);
    }
}

TEST(LaunchJobs, NothingRunsAfterAFailureOrForAnOddLabel) {
    FakeTool launchctl{{{"disable system/d", timedOut}}};
    const LaunchJobRef daemon{"d", LaunchDomain::system}, odd{"a; b"};
    EXPECT_EQ(perform(turnOffCommands(daemon), daemon, 10, launchctl.runner()).failure,
              "the system didn't answer within 10 seconds");
    EXPECT_THAT(perform(stopCommands(odd), odd, 60, launchctl.runner()).failure, Optional(HasSubstr("unusual name")));
    EXPECT_THAT(launchctl.calls, ElementsAre("disable system/d"));
}

void writeJob(const std::string& file, const std::string& members) {
    TemporaryHome::write(file + ".plist",
                         R"(<?xml version="1.0"?><plist version="1.0"><dict>)" + members + "</dict></plist>");
}

TEST(BackgroundItems, JoinsPropertyListsWithWhatLaunchdSays) {
    writeJob("Library/LaunchAgents/file",
             "<key>Label</key><string>Beta</string><key>Program</key><string>/bin/sh</string>");
    writeJob("Library/LaunchAgents/zombie", "<key>ProgramArguments</key><array><string>/no/such</string></array>");
    writeJob("Library/LaunchAgents/innocent", "<key>Label</key><string>com.apple.thing</string>");
    TemporaryHome::write("Library/LaunchAgents/notes.txt");
    TemporaryHome::write("all/LaunchAgents/alpha.plist", "damaged");
    for (const std::string daemon : {"daemon", "gone", "silent"})
        writeJob("all/LaunchDaemons/" + daemon, "<key>Program</key><string>bare-name</string>");

    FakeTool launchctl{{{"list", {0, "PID\tStatus\tLabel\n812\t0\tBeta\n-\t0\talpha\n"}},
                        {"print-disabled " + gui, {0, "\"alpha\" => disabled\n\"daemon\" => disabled\n"}},
                        {"print-disabled system", {0, "\"gone\" => disabled\n"}},
                        {"print system/daemon", {0, "pid = 40\n"}},
                        {"print system/gone", notLoaded},
                        {"print system/silent", timedOut}}};
    FakeTool ps{{{"-o pid=,rss= -p 40,41", {1, "  40 10240\nodd\n"}}, {"-o pid=,rss= -p 41,40", {1, "40 10240\n"}}}};
    const BackgroundItems::Sources sources{launchctl.runner(), ps.runner(), TemporaryHome::path("all"), true};
    const std::vector<BackgroundItem> previous{
        {.plistPath = TemporaryHome::path("all/LaunchDaemons/silent.plist"), .pid = 41},
        {.plistPath = TemporaryHome::path("all/LaunchDaemons/gone.plist"), .pid = 42}};

    const auto facts = mapped(BackgroundItems::currentIfKnown(previous, TemporaryHome::path(), sources).value(),
                              [](const BackgroundItem& item) {
                                  return item.label + (item.isLeftover() ? " leftover" : "") +
                                         (item.isDisabled ? " off" : "") +
                                         (item.pid ? " pid " + std::to_string(*item.pid) : "") +
                                         (item.daemonMemory ? " bytes " + std::to_string(*item.daemonMemory) : "");
                              });
    EXPECT_THAT(facts, ElementsAre("zombie leftover", "alpha off", "Beta pid 812", "daemon pid 40 bytes 10485760",
                                   "gone off", "silent pid 41"));

    launchctl.answers["print-disabled system"] = {1};
    EXPECT_EQ(BackgroundItems::currentIfKnown(previous, TemporaryHome::path(), sources), std::nullopt);
    EXPECT_THAT(BackgroundItems::current(TemporaryHome::path(), sources), SizeIs(6));
}

TEST(BackgroundItems, AHostilePropertyListCountsAsUnreadable) {
    TemporaryHome::write("Library/LaunchAgents/com.hostile.plist", hostilePropertyList);
    writeJob("Library/LaunchAgents/after", "<key>Label</key><string>After</string>");
    FakeTool launchctl, ps;
    const auto items = BackgroundItems::currentIfKnown(
        {}, TemporaryHome::path(), {launchctl.runner(), ps.runner(), TemporaryHome::path("all"), true});
    EXPECT_THAT(
        mapped(items.value(), [](const BackgroundItem& item) { return item.label + (item.program ? " runs" : ""); }),
        ElementsAre("After", "com.hostile"));
}

TEST(BackgroundItems, WithoutLaunchdNoJobsPropertyListIsOpened) {
    if (LaunchJobs::isInstalled()) GTEST_SKIP() << "This system has launchctl.";
    TemporaryHome::write("Library/LaunchAgents/com.hostile.plist", hostilePropertyList);
    writeJob("Library/LaunchAgents/plain", "<key>Label</key><string>Plain</string>");
    OpenWatch watch({TemporaryHome::path("Library/LaunchAgents/com.hostile.plist"),
                     TemporaryHome::path("Library/LaunchAgents/plain.plist")});
    EXPECT_THAT(BackgroundItems::currentIfKnown({}, TemporaryHome::path()), Optional(IsEmpty()));
    EXPECT_THAT(BackgroundItems::current(TemporaryHome::path()), IsEmpty());
    EXPECT_EQ(watch.opens(), 0);
}

TEST(BackgroundItems, AProgramInAPrivatePlaceIsNotDeclaredGone) {
    const std::string program = TemporaryHome::makeFolder("Documents") + "/tool";
    EXPECT_EQ(BackgroundItems::state(program, TemporaryHome::path()), BackgroundItem::ProgramState::unknown);
}

Task<> collect(Completion<BackgroundItems::Stopped> stopping, BackgroundItems::Stopped* stopped) {
    *stopped = co_await stopping;
}

TEST(BackgroundItems, StopsOnlyTheUsersOwnAgents) {
    ManualScheduler scheduler;
    FakeTool launchctl;
    const BackgroundItem daemon{.label = "d", .scope = BackgroundItem::Scope::daemon}, own{.label = "com.a"};
    BackgroundItems::Stopped stopped;
    TaskScope tasks;
    tasks.spawn(collect(BackgroundItems::stopInBackground(scheduler, {daemon, own}, launchctl.runner()), &stopped));
    scheduler.settle();
    EXPECT_THAT(stopped, ElementsAre(Pair(daemon, LaunchOutcome::failed("it isn't one of your own background items")),
                                     Pair(own, LaunchOutcome::done())));
    EXPECT_THAT(launchctl.calls, ElementsAre("print " + gui + "/com.a", "bootout " + gui + "/com.a"));
}

} // namespace
