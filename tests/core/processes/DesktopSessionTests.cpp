#include "core/processes/WindowLook.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/SystemMoment.h"
#include "platform/system/UserFolders.h"
#include "tests/core/processes/RealProcesses.h"
#include "tests/support/XSession.h"

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace testing;
using Command = std::vector<std::string>;
using XSession = WithXServer<>;
using Seen = WindowLook::Seen;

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

/// A process that serves a socket of that name, a leading NUL making it abstract, and writes `ready` when it does.
std::function<void()> serving(const std::string& socketName, const std::string& ready) {
    return [=] {
        if (!socketName.starts_with('\0')) std::filesystem::create_directories(Path::parent(socketName));
        sockaddr_un address{.sun_family = AF_UNIX};
        socketName.copy(address.sun_path, sizeof address.sun_path - 1);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size());
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(listener, 4) != 0)
            return;
        TemporaryHome::write(ready);
        while (accept(listener, nullptr, nullptr) >= 0) {}
    };
}

bool has(const auto& range, Pid pid, auto member) {
    return std::ranges::find(range, pid, member) != std::ranges::end(range);
}

/// The program that holds the process, as a sample would show it.
std::optional<MemoryConsumer> programWith(Pid pid) {
    for (const auto& consumer : MemoryConsumer::group(ProcessList::current(), AppPresence::runningApps(), {}, 0))
        if (contains(consumer.pids, pid)) return consumer;
    return std::nullopt;
}

TEST_F(XSession, TheDesktopItselfIsInNoProgram) {
    startWindowManager();
    const ChildProcess panel(showing({.type = "_NET_WM_WINDOW_TYPE_DOCK"}));
    const ChildProcess script(Command{installSleeper("script"), "600"});
    ASSERT_TRUE(eventually([&] { return listed(panel.pid()).isSystem(); }));

    for (const Pid pid : {server_.pid(), windowManager_->pid(), panel.pid()}) {
        EXPECT_FALSE(programWith(pid));
        EXPECT_EQ(ProcessList::send(Signal::terminate, listed(pid)).error(), EPERM);
    }
    EXPECT_EQ(listed(script.pid()).role, ProcessRole::own);
    EXPECT_EQ(seen(script.pid()), Seen::none);
    EXPECT_THAT(WindowList::displays(), ElementsAre(ScreenRect{0, 0, 640, 480}));
}

/// Points the desktop's own configuration folders at one in the temporary home while it lives.
struct DesktopConfiguration {
    DesktopConfiguration() { setenv("XDG_CONFIG_DIRS", TemporaryHome::path("desktop").c_str(), 1); }
    ~DesktopConfiguration() { unsetenv("XDG_CONFIG_DIRS"); }
    DesktopConfiguration(const DesktopConfiguration&) = delete;
    DesktopConfiguration& operator=(const DesktopConfiguration&) = delete;
};

TEST_F(XSession, WhatTheSessionStartsByItselfIsTheSessionsAndWhatTheUserAddedStaysListed) {
    startWindowManager();
    const DesktopConfiguration desktop;
    const auto entry = [](const std::string& program) {
        return "[Desktop Entry]\nType=Application\nName=Helper\nExec=" + program + " 600\n";
    };
    const std::string notifier = installSleeper("notifier");
    const std::string reminder = installSleeper("reminder");
    const std::string applet = installSleeper("applet");
    TemporaryHome::write("desktop/autostart/notifier.desktop", entry(notifier));
    // The user's copy of a desktop's entry, as the autostart settings write it, and an entry of the user's own.
    TemporaryHome::write("desktop/autostart/reminder.desktop", entry(reminder));
    TemporaryHome::write(".config/autostart/reminder.desktop", entry(reminder));
    TemporaryHome::write(".config/autostart/applet.desktop", entry(applet));
    const ChildProcess started(Command{notifier, "600"});
    const ChildProcess copied(Command{reminder, "600"});
    const ChildProcess added(Command{applet, "600"});

    // The session manager's own clients: one without a window, and one it restored that shows one.
    const std::string manager = TemporaryHome::makeFolder("bin") + "/xfce4-session";
    std::filesystem::copy_file("/bin/sh", manager);
    // The user's entries that run a script, through an interpreter and through the script's first line, which the
    // session manager starts as its children too.
    const std::string script = TemporaryHome::write("notes.pl", "sleep $ARGV[0];\n");
    const std::string tool = TemporaryHome::write("bin/tool", "#!/bin/sh\nsleep \"$1\"\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    TemporaryHome::write(".config/autostart/notes.desktop",
                         "[Desktop Entry]\nType=Application\nName=Notes\nExec=perl " + script + " 600\n");
    TemporaryHome::write(".config/autostart/tool.desktop",
                         "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + tool + " 600\n");
    const ChildProcess session(Command{manager, "-c",
                                       installSleeper("files-daemon") + " 600 & echo $! > daemon; perl " + script +
                                           " 600 & echo $! > notes; " + tool + " 600 & echo $! > tool; wait"});
    const auto pidIn = [](const std::string& file) {
        EXPECT_TRUE(eventually([&] { return TemporaryHome::exists(file) && !TemporaryHome::read(file)->empty(); }));
        return std::stoi(TemporaryHome::read(file).value_or("0"));
    };
    const Pid daemon = pidIn("daemon");
    const Pid notes = pidIn("notes");
    const Pid toolPid = pidIn("tool");
    ASSERT_TRUE(eventually([&] {
        std::error_code ignored;
        const auto runs = [&](Pid pid, const std::string& program) {
            return std::filesystem::read_symlink(fmt::format("/proc/{}/exe", pid), ignored)
                .filename()
                .string()
                .starts_with(program);
        };
        return runs(daemon, "files-daemon") && runs(notes, "perl") &&
               runs(toolPid, std::filesystem::canonical("/bin/sh").filename().string());
    }));

    for (const Pid pid : {started.pid(), daemon}) {
        EXPECT_EQ(listed(pid).role, ProcessRole::session) << pid;
        EXPECT_FALSE(programWith(pid)) << pid;
        EXPECT_EQ(ProcessList::send(Signal::terminate, listed(pid)).error(), EPERM);
    }
    // A shell is judged as the packaged program it is, but it is listed.
    EXPECT_EQ(listed(notes).role, ProcessRole::own);
    EXPECT_EQ(listed(toolPid).role, ProcessRole::kept);
    // And each is called by its entry's name.
    for (const auto& [pid, name] : {std::pair(notes, "Notes"), std::pair(toolPid, "Tool")}) {
        EXPECT_EQ(listed(pid).entryName, name) << pid;
        EXPECT_EQ(listed(pid).title(), name) << pid;
    }
    EXPECT_EQ(listed(daemon).entryName, "");
    for (const Pid pid : {copied.pid(), added.pid()}) {
        EXPECT_EQ(listed(pid).role, ProcessRole::own) << pid;
        EXPECT_TRUE(programWith(pid)) << pid;
    }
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

TEST_F(XSession, TheReadingsOfOneMomentAgreeAndMissWhatCameAfterIt) {
    startWindowManager();
    installApp("org.example.Editor", "Name=Editor\nExec=sh -c editor\nStartupWMClass=Scribe");
    const ChildProcess first(showing({.className = "scribe"}));
    ASSERT_TRUE(comesToBeSeen(first.pid(), Seen::onScreen));
    const auto isListed = [](Pid pid) { return has(ProcessList::current(), pid, &ProcessMemory::pid); };
    const auto isApp = [](Pid pid) { return has(RunningApps::all(), pid, &RunningApplication::pid); };
    const auto hasWindow = [](Pid pid) { return has(WindowList::current().value(), pid, &WindowInfo::owner); };

    std::optional<ChildProcess> later;
    {
        const SystemMoment moment;
        ASSERT_TRUE(isListed(first.pid()));
        later.emplace(showing({.className = "scribe"}));
        // Another thread has no part in this moment.
        const Pid laterPid = later->pid();
        ASSERT_TRUE(std::async(std::launch::async, [&] { return comesToBeSeen(laterPid, Seen::onScreen); }).get());

        EXPECT_TRUE(isApp(first.pid()) && hasWindow(first.pid()));
        EXPECT_EQ(seen(first.pid()), Seen::onScreen);
        EXPECT_FALSE(isListed(laterPid) || isApp(laterPid) || hasWindow(laterPid));
        EXPECT_EQ(seen(laterPid), Seen::none);
    }
    EXPECT_TRUE(isListed(later->pid()) && isApp(later->pid()) && hasWindow(later->pid()));
}

TEST_F(XSession, WithoutAWindowManagerEveryClientMayHaveAWindow) {
    startWindowManager();
    windowManager_.reset();
    const ChildProcess client(showing({}));
    const ChildProcess script(Command{"sleep", "600"});
    EXPECT_TRUE(comesToBeSeen(client.pid(), Seen::offScreen));
    EXPECT_EQ(seen(script.pid()), Seen::none);
}

TEST_F(XSession, ASocketThatOnlyLooksLikeADisplaysMakesNobodyASessionProcess) {
    startWindowManager();
    const std::string lookalikes[] = {
        TemporaryHome::scratch("tmp/.X11-unix/X0"),     TemporaryHome::scratch("wayland-0"),
        TemporaryHome::scratch("run/nested/wayland-1"), std::string("\0/var/.X11-unix/X0", 18),
        std::string("\0/tmp/.X11-unix/X0\0", 19),       std::string("\0/tmp/.X11-unix/X0a", 19),
    };
    std::vector<std::unique_ptr<ChildProcess>> servers;
    for (const std::string& name : lookalikes) {
        const std::string ready = "serving " + std::to_string(servers.size());
        servers.push_back(std::make_unique<ChildProcess>(serving(name, ready)));
        ASSERT_TRUE(eventually([&] { return TemporaryHome::exists(ready); })) << name;
    }

    for (const auto& server : servers) {
        EXPECT_EQ(listed(server->pid()).role, ProcessRole::own);
        EXPECT_EQ(seen(server->pid()), Seen::none);
        EXPECT_TRUE(programWith(server->pid()));
        EXPECT_TRUE(ProcessList::send(Signal::terminate, listed(server->pid())));
        EXPECT_EQ(server->wait(), -SIGTERM);
    }
    for (const Pid pid : {server_.pid(), windowManager_->pid()}) {
        EXPECT_FALSE(programWith(pid));
        EXPECT_EQ(ProcessList::send(Signal::terminate, listed(pid)).error(), EPERM);
    }
}

TEST(WaylandSession, AClientCountsAsHavingAWindowAndCannotBeAskedToQuit) {
    sockaddr_un address{.sun_family = AF_UNIX};
    TemporaryHome::scratch("run/wayland-7").copy(address.sun_path, sizeof address.sun_path - 1);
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
    // So it is read as one that can't be asked to quit, as a sample reads it.
    {
        const SystemMoment moment;
        const auto apps = RunningApps::all();
        const auto* viewer = firstWhere(apps, [&](const RunningApplication& app) { return app.pid() == client.pid(); });
        ASSERT_TRUE(viewer);
        EXPECT_FALSE(viewer->takesCloseRequests);
    }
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
