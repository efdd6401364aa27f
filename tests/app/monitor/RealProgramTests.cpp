#include "tests/app/monitor/MonitorFixture.h"
#include "tests/support/XSession.h"

namespace {

constexpr std::uint64_t limitBytes = 40 << 20;

/// The real machine, with nothing in sight but the test's own children.
class OwnChildren : public Machine {
public:
    explicit OwnChildren(std::vector<Pid> pids) : pids_(std::move(pids)) {}

    MemoryReading read() override {
        MemoryReading reading = Machine::read();
        std::erase_if(reading.processes, [&](const ProcessMemory& process) { return !contains(pids_, process.pid); });
        return reading;
    }

private:
    std::vector<Pid> pids_;
};

/// A Python script, started by bare name, that holds on to memory. Returns once it does.
struct Script : ChildProcess {
    Script(const std::string& name, int megabytes, const std::string& firstLine = "")
        : ChildProcess({"python3", TemporaryHome::write(name + ".py", "import os, pty, signal, time\n" + firstLine + R"(
held = b'x' * (int(os.sys.argv[1]) << 20)
open(__file__ + '.ready', 'w').close()
time.sleep(600)
)"),
                        std::to_string(megabytes)}) {
        EXPECT_TRUE(eventually([&] { return TemporaryHome::exists(name + ".py.ready"); }));
    }
};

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
    EXPECT_THAT(outcomes(), ElementsAre("Stopped", EndsWith("running in a Terminal window")));
    EXPECT_THAT(notified(), ElementsAre(EndsWith("Not stopped because it's running in a Terminal window.")));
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
