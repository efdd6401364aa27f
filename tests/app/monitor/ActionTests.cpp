#include "app/monitor/AdminCommand.h"
#include "tests/app/monitor/MonitorFixture.h"
#include "tests/support/TemporaryHome.h"

namespace {

struct Actions : MonitorFixture {
    const std::string domain = target(LaunchDomain::user);
    const BackgroundItem agent{.label = "com.a", .plistPath = TemporaryHome::write("com.a.plist"), .pid = 30};
    const BackgroundItem goneDaemon{
        .label = "com.d", .plistPath = "/nowhere.plist", .scope = BackgroundItem::Scope::daemon};
};

} // namespace

TEST_F(Actions, StopSignalsWhatLaunchdDoesNotLookAfterAndNothingElse) {
    machine->addTool(20, "worker", 1);
    machine->addTool(21, "child", 1, 20);
    machine->addTool(22, "Widget.appex/widget", 1, 20);
    machine->addJob(23, "com.a", 1).parentPID = 20;
    machine->addTool(24, "below-job", 1, 23);
    machine->addTool(25, "bystander", 1);
    launch();
    monitor->stop(entry(20));
    scheduler.advance(2);
    EXPECT_THAT(machine->actions, ElementsAre("TERM 20", "TERM 21", "launchctl bootout " + domain + "/com.a"));
    EXPECT_THAT(notices(), IsEmpty());
    EXPECT_THROW(entry(20), std::runtime_error) << "the lists are read again soon after";
}

TEST_F(Actions, ASlowStopIsOneNoticeThatGoesOnWithoutItsHandle) {
    machine->addTool(20, "worker", 1);
    machine->stubborn = {20};
    launch();
    monitor->stop(entry(20));
    scheduler.advance(30);
    EXPECT_THAT(notices(), ElementsAre(StartsWith("worker was asked to stop and is still running.")));

    monitor->forceStop(entry(20));
    scheduler.advance(5);
    EXPECT_THAT(notices().at(0), StartsWith("worker was told to end at once, but is still running."));
    machine->end(20);
    scheduler.advance(1);
    EXPECT_THAT(notices(), ElementsAre("worker has stopped.", "worker has stopped."));
    EXPECT_THAT(machine->actions, ElementsAre("TERM 20", "KILL 20"));
}

TEST_F(Actions, NothingIsDoneToAProgramThatChangedSinceItWasShown) {
    for (const Pid pid : {20, 21, 22})
        machine->addTool(pid, "updater" + std::to_string(pid), 1);
    launch();
    const std::vector shown{entry(20), entry(21), entry(22)};
    machine->end(20);
    ++machine->find(21)->startStamp;
    (*machine->state.windows)[22] = 1;

    for (const BackgroundEntry& each : shown)
        monitor->stop(each);
    EXPECT_THAT(notices(), ElementsAre("updater22 was left alone: it has a window open.")) << "before the next sample";

    sample();
    for (const BackgroundEntry& each : shown)
        monitor->forceStop(each);
    monitor->stopAll(shown);
    EXPECT_THAT(notices(),
                ElementsAre("Left alone, because they changed since you looked: updater21 (it ended, and another "
                            "program now has its process ID), updater22 (it has a window open).",
                            "updater22 was left alone: it has a window open.",
                            EndsWith("another program now has its process ID."), testing::_));
    EXPECT_THAT(machine->actions, IsEmpty());
}

TEST_F(Actions, StopAllStopsOnlyWhatLooksUnneeded) {
    machine->addTool(20, "updater", 1);
    machine->addTool(21, "worker", 1);
    launch();
    monitor->stopAll(monitor->background());
    EXPECT_THAT(machine->actions, ElementsAre("TERM 20"));
    EXPECT_THAT(notices(), ElementsAre(EndsWith("worker (it no longer looks unneeded).")));
}

TEST_F(Actions, AnAppIsAskedToQuitAndNeverUnderAReusedID) {
    machine->addApp(40, "Editor", 1);
    machine->addApp(41, "Mail", 1, 1);
    launch();
    machine->passesRequestsOn = false;
    monitor->stop(entry(40));
    monitor->quit(program(41));
    machine->passesRequestsOn = true;
    ++machine->find(41)->startStamp;
    monitor->quit(program(41));
    monitor->stop(entry(40));
    EXPECT_THAT(notices(), ElementsAre("Mail was left alone: it was quit and opened again since it was shown.",
                                       "Mail wasn't asked to quit: the system didn't pass the request on.",
                                       "Couldn't stop Editor: the system didn't pass the request to quit on."));
    EXPECT_THAT(machine->actions, ElementsAre("quit 40"));
}

TEST_F(Actions, AnAppThatQuitsLateIsOnlyOfferedForOpening) {
    machine->addApp(40, "Editor", 1, 1);
    machine->stubborn = {40};
    launch();
    monitor->restart(program(40), {});
    scheduler.advance(599);
    EXPECT_THAT(notices(), IsEmpty());
    scheduler.advance(120);
    EXPECT_THAT(notices(), ElementsAre(StartsWith("Editor: Asked to quit, but it hadn't quit 10 minutes later")));
    machine->end(40);
    scheduler.advance(1);
    EXPECT_THAT(notices(), ElementsAre("Editor: It quit later; it wasn't opened again."));
    EXPECT_EQ(monitor->notices->at(0).openPath, "/Applications/Editor.app");
    EXPECT_THAT(machine->actions, ElementsAre("quit 40"));
}

TEST_F(Actions, TestModeChangesNothing) {
    machine->addTool(20, "updater", 1);
    machine->addJob(30, "com.a", 1);
    machine->addApp(40, "Editor", 1);
    owner.testMode = true;
    launch();
    const auto tryEverything = [&] {
        for (const BackgroundEntry& each : monitor->background()) {
            monitor->stop(each);
            monitor->forceStop(each);
            monitor->turnOff(each);
            monitor->restartFresh(each);
            monitor->quit(each.consumer);
        }
        monitor->stopAll(monitor->background());
        for (const BackgroundItem& item : {agent, goneDaemon}) {
            monitor->stop(item);
            monitor->turnOff(item);
            monitor->turnOn(item);
        }
        monitor->openApp("/Applications/Editor.app");
        monitor->setOpensAtLogin(true);
        scheduler.advance(60);
    };
    tryEverything();
    monitor->owner = nullptr;
    tryEverything();

    EXPECT_THAT(machine->actions, IsEmpty());
    EXPECT_FALSE(loginItem.enabled);
    EXPECT_THAT(owner.log,
                testing::IsSupersetOf<std::string>({
                    "Force stop updater | kill -KILL 20   (/opt/tools/updater)",
                    "Force stop Editor | Quit Editor like Ctrl+Q (process 40)",
                    "Quit Editor | Asks the app to quit, like Ctrl+Q (process 40)",
                    "Stop a | /bin/launchctl bootout " + domain + "/com.a",
                    "Turn on com.d | with your password: /bin/launchctl enable system/com.d | Its file is gone",
                    "Open Editor | Opens /Applications/Editor.app",
                }));
}

TEST_F(Actions, TheUsersOwnJobsAreChangedDirectlyAndFailuresAreTold) {
    machine->addJob(30, "com.a", 1);
    launch();
    const BackgroundEntry shown = entry(30);
    machine->launchctlResult = {.status = 5, .output = "No way"};
    monitor->turnOff(agent);
    scheduler.settle();
    EXPECT_THAT(notices(), ElementsAre("Couldn't turn off com.a: the system said “No way”."));
    monitor->turnOn(agent);
    scheduler.settle();
    EXPECT_EQ(notices().at(0), "Couldn't turn on com.a: the system said “No way”.");

    machine->launchctlResult = {};
    machine->actions.clear();
    machine->end(30);
    sample();
    monitor->turnOff(shown);
    scheduler.settle();
    monitor->turnOn(agent);
    scheduler.settle();
    monitor->stop(BackgroundItem{.label = "a; reboot"});
    EXPECT_EQ(notices().at(0), "“a; reboot” has an unusual name, so Sorrelwick leaves it alone.");
    EXPECT_THAT(machine->actions,
                ElementsAre("launchctl disable " + domain + "/com.a", "launchctl bootout " + domain + "/com.a",
                            "launchctl enable " + domain + "/com.a",
                            "launchctl bootstrap " + domain + " " + agent.plistPath));
}

TEST_F(Actions, ADaemonNeedsThePasswordAndACancelledPromptAnnouncesNothing) {
    launch();
    const auto turnOn = [&](HelperProgram::Result result) {
        machine->scriptResult = std::move(result);
        monitor->turnOn(goneDaemon);
        scheduler.settle();
    };
    turnOn({.status = 1, .errors = "0:9: execution error: User canceled. (-128)\n"});
    EXPECT_THAT(notices(), IsEmpty());
    EXPECT_EQ(machine->readings, 2);
    turnOn({.status = 1, .errors = "0:9: execution error: The password is wrong. (-60007)"});
    turnOn({});
    EXPECT_THAT(notices(), ElementsAre("com.d was turned on, but not started: its file is gone.",
                                       "Couldn't turn on com.d: The password is wrong."));
    EXPECT_EQ(machine->actions.at(0),
              R"(script do shell script "/bin/launchctl enable system/com.d" with prompt )"
              R"("Sorrelwick needs your password to turn on com.d." with administrator privileges)");
}

TEST_F(Actions, NoTextCanBreakOutOfTheAdministratorsScript) {
    AdminCommand::run(*machine, R"(a\" & b)", R"(")");
    EXPECT_THAT(machine->actions, ElementsAre(HasSubstr(R"(script "a\\\" & b" with prompt "\"" with)")));
    EXPECT_EQ(AdminCommand::message(" \n"), "It didn't work.");
    EXPECT_EQ(AdminCommand::message("Not (quite) right\n"), "Not (quite) right");
}
