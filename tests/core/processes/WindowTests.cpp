#include "core/processes/WindowLook.h"

#include <gmock/gmock.h>

namespace {

using Seen = WindowLook::Seen;
using WindowInfos = std::vector<WindowInfo>;

const std::vector<ScreenRect> displays{{0, 0, 1000, 800}, {1000, 0, 500, 400}};
const WindowInfo menuBar{1, 24, {0, 0, 1000, 24}, true};
constexpr ScreenRect ordinary{100, 100, 300, 200};

RunningApplication app(Pid pid, const std::string& path, ActivationPolicy policy = ActivationPolicy::regular) {
    return {.process = {.pid = pid}, .bundlePath = path, .policy = policy};
}

TEST(WindowList, CountsRealWindowsOnly) {
    struct Case {
        WindowInfo window;
        bool countsBesideMenuBar, countsWithoutMenuBar;
    };
    const Case cases[] = {
        {{7, 0, ordinary, true}, true, true},
        {{7, 0, {0, 0, 0, 50}, true}, false, false},
        {{7, 25, {900, 0, 30, 22}, true}, false, false},
        {{7, 25, {1400, 0, 30, 40}, true}, true, false},
        {{7, 25, {900, 124, 30, 22}, true}, true, true},
        {{7, 25, ordinary, false}, false, false},
        {{7, 0, {0, 0, 1000, 24}, false}, false, false},
        {{7, 0, {0, 0, 1000, 40}, false}, true, false},
        {{7, 0, {0, 0, 1000, 300}, false}, true, true},
        {{7, 0, {50, 50, 9, 400}, false}, false, false},
        {{.owner = 7, .isPresumed = true}, true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(&row - cases);
        const auto count = [](const WindowInfos& windows, bool onlyOnScreen) {
            return WindowList::inUse(windows, displays, onlyOnScreen)->size();
        };
        EXPECT_EQ(count({menuBar, row.window}, false), row.countsBesideMenuBar);
        EXPECT_EQ(count({row.window}, false), row.countsWithoutMenuBar);
        EXPECT_EQ(count({row.window}, true), row.countsWithoutMenuBar && row.window.isOnScreen);
    }
}

TEST(AppPresence, HelpersLendTheirWindowsToTheAppAroundThem) {
    using enum ActivationPolicy;
    const auto presence =
        AppPresence::current(WindowCounts{{1, 1}, {2, 1}, {3, 2}, {4, 8}, {5, 1}},
                             {app(1, "/T.app", accessory), app(2, "/T.app"), app(3, "/T.app/Helper.app", accessory),
                              app(4, "/T.app/Inner.app"), app(5, "/Closed.app/Helper.app", accessory),
                              app(6, "/Agent.app", prohibited), app(7, "")});
    EXPECT_EQ(presence, (AppPresences{{"/T.app", {AppPresence::Kind::regular, 4}},
                                      {"/T.app/Inner.app", {AppPresence::Kind::regular, 8}},
                                      {"/Agent.app", {AppPresence::Kind::background, 0}}}));
}

TEST(WindowLook, NoWindowsIsNotTheSameAsNoAnswer) {
    const MemoryConsumer editor{.appPath = "/E.app", .pids = {2}};
    const auto seen = [&](const std::optional<WindowInfos>& windows) {
        const WindowLook look = WindowLook::of(windows, displays, {app(1, "/E.app")});
        EXPECT_EQ(look.seen(2, "/E.app"), look.seen(editor));
        return look.seen(editor);
    };
    EXPECT_EQ(seen(std::nullopt), Seen::unknown);
    EXPECT_EQ(seen(WindowInfos()), Seen::none);
    EXPECT_EQ(seen(WindowInfos{{3, 0, ordinary, true}}), Seen::none);
    EXPECT_EQ(seen(WindowInfos{{1, 0, ordinary, false}}), Seen::offScreen);
    EXPECT_EQ(seen(WindowInfos{{1, 0, ordinary, false}, {2, 0, ordinary, true}}), Seen::onScreen);
}

TEST(WindowLook, WordsFitTheSubject) {
    EXPECT_EQ(WindowLook::words(Seen::none, "It"), std::nullopt);
    EXPECT_EQ(WindowLook::words(Seen::unknown, "it"), "its windows couldn't be looked at just now");
    EXPECT_EQ(WindowLook::words(Seen::unknown, "Notes"), "the windows of Notes couldn't be looked at just now");
}

} // namespace
