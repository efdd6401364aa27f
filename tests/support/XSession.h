#pragma once

#include "platform/base/Strings.h"
#include "platform/system/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

/// The exit status of a program from `showing` that was asked to close its window.
inline constexpr int closedOnRequest = 42;

/// Writes an app's entry for the user, and returns its path.
inline std::string installApp(const std::string& id, const std::string& lines) {
    return TemporaryHome::write(UserFolders::data() + "/applications/" + id + ".desktop",
                                "[Desktop Entry]\nType=Application\n" + lines);
}

struct WindowWishes {
    std::string className = "unknown";
    std::string type = "_NET_WM_WINDOW_TYPE_NORMAL";
    bool takesCloseRequest = true;
    bool startsMinimized = false;
};

/// A tiny X program with one window, which exits when asked to close it.
inline std::function<void()> showing(const WindowWishes& wishes) {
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
template <class Base = testing::Test>
class WithXServer : public Base {
protected:
    using Command = std::vector<std::string>;

    /// Xvfb's form: "640x480x24".
    explicit WithXServer(const std::string& screen = "640x480x24")
        : server_(
              Command{"sh", "-c", "exec Xvfb -displayfd 1 -noreset -screen 0 " + screen + " >display 2>/dev/null"}) {}

    void SetUp() override {
        const auto number = [] { return TemporaryHome::read("display").value_or(""); };
        ASSERT_TRUE(eventually([&] { return number().ends_with('\n'); }));
        setenv("DISPLAY", (':' + std::string(Strings::trimmed(number()))).c_str(), 1);
    }

    void TearDown() override {
        unsetenv("DISPLAY");
        // Given the chance, the server takes its socket away.
        kill(server_.pid(), SIGTERM);
        server_.wait();
    }

    void startWindowManager() {
        windowManager_.emplace(Command{"sh", "-c", "exec openbox --startup 'touch managing' >/dev/null 2>&1"});
        ASSERT_TRUE(eventually([] { return TemporaryHome::exists("managing"); }));
    }

    ChildProcess server_;
    std::optional<ChildProcess> windowManager_;
};
