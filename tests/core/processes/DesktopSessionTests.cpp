#include "core/processes/WindowLook.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/system/UserFolders.h"
#include "tests/core/processes/RealProcesses.h"
#include "tests/support/ChildProcess.h"

#include <csignal>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using namespace testing;
using Command = std::vector<std::string>;
using Seen = WindowLook::Seen;

constexpr int closedOnRequest = 42;

std::string installApp(const std::string& id, const std::string& lines) {
    return TemporaryHome::write(UserFolders::data() + "/applications/" + id + ".desktop",
                                "[Desktop Entry]\nType=Application\n" + lines);
}

Seen seen(Pid pid) {
    return WindowLook::now().seen(pid, {});
}

bool comesToBeSeen(Pid pid, Seen wanted) {
    return eventually([&] { return seen(pid) == wanted; });
}

std::optional<RunningApplication> appWith(Pid pid) {
    RunningApps::all();
    return RunningApps::find(pid);
}

/// The program that holds the process, as a sample would show it.
std::optional<MemoryConsumer> programWith(Pid pid) {
    for (const auto& consumer : MemoryConsumer::group(ProcessList::current(), AppPresence::runningApps(), {}, 0))
        if (contains(consumer.pids, pid)) return consumer;
    return std::nullopt;
}

struct WindowWishes {
    std::string className = "unknown";
    std::string type = "_NET_WM_WINDOW_TYPE_NORMAL";
    bool takesCloseRequest = true;
    bool startsMinimized = false;
};

/// A tiny X program with one window, which exits when asked to close it.
std::function<void()> showing(const WindowWishes& wishes) {
    return [=] {
        xcb_connection_t* x = xcb_connect(nullptr, nullptr);
        const auto atom = [&](const std::string& name) {
            return xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(name.size()), name.data()), nullptr)
                ->atom;
        };
        const xcb_window_t window = xcb_generate_id(x);
        xcb_create_window(x, 0, window, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root, 20, 20, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, 0, 0, nullptr);
        const auto set = [&](const std::string& name, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
            xcb_change_property(x, 0, window, atom(name), type, 32, std::uint32_t(values.size()), values.data());
        };
        xcb_change_property(x, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, std::uint32_t(wishes.className.size()),
                            wishes.className.data());
        set("_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom(wishes.type)});
        // As a program in a sandbox does, it names a process ID that is not the one we know it by.
        set("_NET_WM_PID", XCB_ATOM_CARDINAL, {2});
        if (wishes.takesCloseRequest) set("WM_PROTOCOLS", XCB_ATOM_ATOM, {atom("WM_DELETE_WINDOW")});
        if (wishes.startsMinimized) set("WM_HINTS", XCB_ATOM_WM_HINTS, {2, 0, 3, 0, 0, 0, 0, 0, 0});
        xcb_map_window(x, window);
        xcb_flush(x);
        while (const xcb_generic_event_t* event = xcb_wait_for_event(x))
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) _exit(closedOnRequest);
    };
}

/// A real X server, as the display of this test.
class XSession : public Test {
protected:
    void SetUp() override {
        const auto number = [] { return TemporaryHome::read("display").value_or(""); };
        ASSERT_TRUE(eventually([&] { return number().ends_with('\n'); }));
        setenv("DISPLAY", (':' + std::string(Strings::trimmed(number()))).c_str(), 1);
    }

    void TearDown() override {
        unsetenv("DISPLAY");
        // Given the chance, the server takes its socket away.
        kill(server.pid(), SIGTERM);
        server.wait();
    }

    void startWindowManager() {
        windowManager.emplace(Command{"sh", "-c", "exec openbox --startup 'touch managing' >/dev/null 2>&1"});
        ASSERT_TRUE(eventually([] { return TemporaryHome::exists("managing"); }));
    }

    ChildProcess server{
        Command{"sh", "-c", "exec Xvfb -displayfd 1 -noreset -screen 0 640x480x24 >display 2>/dev/null"}};
    std::optional<ChildProcess> windowManager;
};

TEST_F(XSession, TheDesktopItselfIsInNoProgram) {
    startWindowManager();
    const ChildProcess panel(showing({.type = "_NET_WM_WINDOW_TYPE_DOCK"}));
    const ChildProcess script(Command{installSleeper("script"), "600"});
    ASSERT_TRUE(eventually([&] { return listed(panel.pid()).isSystem(); }));

    for (const Pid pid : {server.pid(), windowManager->pid(), panel.pid()}) {
        EXPECT_FALSE(programWith(pid));
        EXPECT_EQ(ProcessList::send(Signal::terminate, listed(pid)).error(), EPERM);
    }
    EXPECT_EQ(listed(script.pid()).role, ProcessRole::own);
    EXPECT_EQ(seen(script.pid()), Seen::none);
    EXPECT_THAT(WindowList::displays(), ElementsAre(ScreenRect{0, 0, 640, 480}));
}

TEST_F(XSession, AnAppWithAWindowIsAskedToCloseAndNeverSignalled) {
    startWindowManager();
    const std::string entry = installApp("org.example.Editor", "Name=Editor\nExec=sh -c editor\nStartupWMClass=Scribe");
    ChildProcess editor(showing({.className = "scribe"}));
    ChildProcess deaf(showing({.className = "scribe", .takesCloseRequest = false, .startsMinimized = true}));
    ASSERT_TRUE(comesToBeSeen(editor.pid(), Seen::onScreen));
    ASSERT_TRUE(eventually([&] { return appWith(deaf.pid()).has_value(); }));
    EXPECT_TRUE(comesToBeSeen(deaf.pid(), Seen::offScreen));
    EXPECT_THAT(programWith(editor.pid()),
                Optional(AllOf(Field(&MemoryConsumer::name, "Editor"), Field(&MemoryConsumer::appPath, entry))));

    const RunningApplication app = appWith(editor.pid()).value();
    EXPECT_TRUE(RunningApps::terminate(app));
    EXPECT_EQ(editor.wait(), closedOnRequest);
    EXPECT_TRUE(RunningApps::isTerminated(app));
    EXPECT_FALSE(RunningApps::find(app.pid()));

    EXPECT_FALSE(RunningApps::terminate(appWith(deaf.pid()).value()));
    EXPECT_TRUE(RunningApps::forceTerminate(appWith(deaf.pid()).value()));
    EXPECT_EQ(deaf.wait(), -SIGKILL);
}

TEST_F(XSession, WithoutAWindowManagerEveryClientMayHaveAWindow) {
    startWindowManager();
    windowManager.reset();
    const ChildProcess client(showing({}));
    const ChildProcess script(Command{"sleep", "600"});
    EXPECT_TRUE(comesToBeSeen(client.pid(), Seen::offScreen));
    EXPECT_EQ(seen(script.pid()), Seen::none);
}

TEST(WaylandSession, AClientCountsAsHavingAWindowAndCannotBeAskedToQuit) {
    sockaddr_un address{.sun_family = AF_UNIX};
    TemporaryHome::scratch("wayland-7").copy(address.sun_path, sizeof address.sun_path - 1);
    const auto* name = reinterpret_cast<const sockaddr*>(&address);
    const ChildProcess compositor([&] {
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(listener, name, sizeof address) != 0 || listen(listener, 4) != 0) return;
        TemporaryHome::write("listening");
        while (accept(listener, nullptr, nullptr) >= 0) {}
    });
    ASSERT_TRUE(eventually([] { return TemporaryHome::exists("listening"); }));

    const std::string program = installSleeper("viewer");
    installApp("viewer", "Name=Viewer\nExec=" + program);
    const ChildProcess client([&] {
        if (connect(socket(AF_UNIX, SOCK_STREAM, 0), name, sizeof address) == 0)
            execl(program.c_str(), "viewer", "600", nullptr);
    });
    ASSERT_TRUE(eventually([&] { return appWith(client.pid()).has_value(); }));
    ASSERT_TRUE(comesToBeSeen(client.pid(), Seen::offScreen));

    EXPECT_FALSE(RunningApps::terminate(appWith(client.pid()).value()));
    EXPECT_EQ(listed(client.pid()).role, ProcessRole::kept);
    EXPECT_EQ(listed(compositor.pid()).role, ProcessRole::session);
}

TEST(NoDisplay, AnAppWithoutWindowsIsSignalledAndCanBeOpenedAgain) {
    const std::string program = installSleeper("agent");
    const std::string entry = installApp("agent", "Name=Agent\nExec=" + program + " %U");
    ChildProcess agent(Command{program, "600"});
    EXPECT_EQ(seen(agent.pid()), Seen::none);
    EXPECT_TRUE(RunningApps::terminate(appWith(agent.pid()).value()));
    EXPECT_EQ(agent.wait(), -SIGTERM);

    installApp("agent", "Exec=touch \"$(opened); %%\" %U\nPath=" + TemporaryHome::path());
    EXPECT_TRUE(RunningApps::open(entry));
    EXPECT_TRUE(eventually([] { return TemporaryHome::exists("$(opened); %"); }));
    EXPECT_FALSE(RunningApps::open(entry + ".gone"));
}

TEST(NoDisplay, AnAppStartedFromAShellKeepsItsChildrenButNotThoseOnAnotherTerminal) {
    const std::string program = TemporaryHome::makeFolder("bin") + "/studio";
    std::filesystem::copy_file("/usr/bin/python3", program);
    installApp("studio", "Name=Studio\nExec=" + program);
    // Each process records its ID under its part's name. Opening a terminal gives it to a session's leader.
    TemporaryHome::write("parts.py", R"(
import os, time
def play(part):
    os.symlink(str(os.getpid()), part)
    while os.path.islink(part): time.sleep(0.05)
    os._exit(0)
def takeTerminal():
    keyboard, terminal = os.openpty()
    os.set_inheritable(keyboard, True)
    os.open(os.ttyname(terminal), os.O_RDWR)
takeTerminal()
if os.fork() == 0: play('helper')
if os.fork() == 0:
    os.setsid()
    takeTerminal()
    os.execvp('sh', ['sh', '-c', 'ln -s $$ shell; while [ -L shell ]; do sleep 0.05; done'])
play('app')
)");
    const ChildProcess studio(Command{"env", "PYTHONHOME=/usr", program, "parts.py"});
    const auto pidOf = [](const std::string& part) {
        eventually([&] { return TemporaryHome::exists(part); });
        return std::stoi(std::filesystem::read_symlink(TemporaryHome::path(part)));
    };
    const Pid app = pidOf("app"), helper = pidOf("helper"), shell = pidOf("shell");

    EXPECT_TRUE(listed(app).hasTerminal);
    EXPECT_FALSE(appWith(helper));
    EXPECT_THAT(programWith(app).value().pids, UnorderedElementsAre(app, helper));
    EXPECT_EQ(programWith(shell).value().name, "sh");
}

} // namespace
