#include "tests/app/monitor/MonitorFixture.h"
#include "tests/support/OwnChildren.h"
#include "tests/support/XSession.h"

namespace {

constexpr std::uint64_t limitBytes = 40 << 20;

bool runs(const ChildProcess& child) {
    return ProcessList::process(child.pid()).has_value();
}

struct RealPrograms : MonitorFixture {
    void watch(std::vector<Pid> pids) {
        realMachine = std::make_shared<OwnChildren>(std::move(pids));
        launch();
    }
};

using RealWindows = WithXServer<RealPrograms>;

} // namespace

TEST_F(RealPrograms, ALimitEndsADetachedScriptAndSparesTheOthers) {
    Script runaway("runaway", 80);
    const Script modest("modest", 1);
    const Script inTerminal("shell", 80, "os.open(os.ttyname(pty.openpty()[1]), os.O_RDWR)");
    watch({runaway.pid(), modest.pid(), inTerminal.pid()});
    for (const Pid pid : {inTerminal.pid(), modest.pid(), runaway.pid()})
        limit(pid, Action::stop, limitBytes);

    scheduler.advance(29);
    EXPECT_TRUE(runs(runaway));
    scheduler.advance(1);
    EXPECT_EQ(runaway.wait(), -SIGTERM);
    scheduler.advance(1);
    EXPECT_THAT(outcomes(), ElementsAre("Stopped", EndsWith("running in a terminal window")));
    EXPECT_THAT(notified(), ElementsAre(EndsWith("Not stopped because it's running in a terminal window.")));
    EXPECT_TRUE(runs(modest) && runs(inTerminal));
}

TEST_F(RealPrograms, TestModeEndsNothingAndOnlyForceEndsAScriptThatIgnoresTheRequest) {
    Script deaf("deaf", 80, "signal.signal(signal.SIGTERM, signal.SIG_IGN)");
    owner.testMode = true;
    watch({deaf.pid()});
    monitor->forceStop(entry(deaf.pid()));

    owner.testMode = false;
    limit(deaf.pid(), Action::stop, limitBytes);
    scheduler.advance(60);
    EXPECT_THAT(outcomes(), ElementsAre(StartsWith("Asked to quit; still running")));
    EXPECT_THAT(notified(), ElementsAre(HasSubstr("is over its memory limit")));

    monitor->forceStop(entry(deaf.pid()));
    EXPECT_EQ(deaf.wait(), -SIGKILL);
    scheduler.advance(1);
    EXPECT_THAT(outcomes(), ElementsAre("Stopped (it took a while)"));
}

TEST_F(RealWindows, ALimitSparesAWindowAndTheUsersRestartClosesAndReopensIt) {
    startWindowManager();
    installApp("editor",
               "Name=Editor\nExec=sh -c \"touch reopened\"\nStartupWMClass=scribe\nPath=" + TemporaryHome::path());
    ChildProcess editor(showing({.className = "scribe"}));
    ASSERT_TRUE(eventually([&] { return WindowLook::now().seen(editor.pid(), {}) == WindowLook::Seen::onScreen; }));
    watch({editor.pid()});

    limit(editor.pid(), Action::restart, 1);
    scheduler.advance(30);
    EXPECT_THAT(outcomes(), ElementsAre("Over its limit — not restarted because it has a window open"));

    monitor->restart(program(editor.pid()), {});
    EXPECT_EQ(editor.wait(), closedOnRequest);
    scheduler.advance(1);
    EXPECT_TRUE(eventually([] { return TemporaryHome::exists("reopened"); }));
    EXPECT_THAT(notices(), IsEmpty());
}
