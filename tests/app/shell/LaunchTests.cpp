#include "core/cleanup/HistoryStore.h"
#include "platform/base/Path.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XSession.h"

#include <gmock/gmock.h>
#include <xcb/xtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

using namespace testing;

namespace {

/// The program catches SIGTERM once it holds the lock and is about to open its window.
bool catchesQuitSignals(const ChildProcess& program) {
    std::ifstream status("/proc/" + std::to_string(program.pid()) + "/status");
    for (std::string word; status >> word;)
        if (std::uint64_t caught = 0; word == "SigCgt:" && status >> std::hex >> caught)
            return caught >> (SIGTERM - 1) & 1;
    return false;
}

TEST(Launch, SignalsTakeTheRoadOfQuit) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        const std::string folder = "run " + std::to_string(signal);
        ChildProcess program(
            {"env", "--default-signal", SORRELWICK_PROGRAM, "--selftest", TemporaryHome::path(folder)});
        ASSERT_TRUE(eventually([&] { return catchesQuitSignals(program); }));
        kill(program.pid(), signal);
        EXPECT_EQ(program.wait(), 0);
    }
}

TEST(Launch, SecondOneLeavesTheFirstToWorkAlone) {
    ChildProcess first({SORRELWICK_PROGRAM});
    ASSERT_TRUE(eventually([&] { return catchesQuitSignals(first); }));
    EXPECT_EQ(Subprocess::run(SORRELWICK_PROGRAM, {}, {.timeout = 60}).status, 0);

    const auto snapshot = Subprocess::run(SORRELWICK_PROGRAM, {"--snapshot", TemporaryHome::path("shots")});
    EXPECT_EQ(snapshot.status, 1);
    EXPECT_THAT(snapshot.output, HasSubstr("already running"));
    EXPECT_FALSE(TemporaryHome::exists("shots"));

    // Whatever becomes of the lock file meanwhile, the first one keeps the lock.
    const std::string lock = InstanceLock::lockPath(UserFolders::applicationSupport());
    std::filesystem::remove(lock);
    EXPECT_EQ(Subprocess::run(SORRELWICK_PROGRAM, {}, {.timeout = 60}).status, 0);
    TemporaryHome::write(lock, "");
    const auto again = Subprocess::run(SORRELWICK_PROGRAM, {"--snapshot", TemporaryHome::path("shots")});
    EXPECT_EQ(again.status, 1);
    EXPECT_THAT(again.output, HasSubstr("already running"));
    EXPECT_FALSE(TemporaryHome::exists("shots"));

    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

TEST(Launch, AStartThatCantTakeTheLockLeavesARunningCleanupsJournalAlone) {
    // A cleanup runs, and its journal is on the disk; then the lock file gets in a state where it can't be taken.
    const std::string folder = UserFolders::applicationSupport();
    HistoryStore store(UserHome::ofThisProcess());
    ASSERT_EQ(store.beginJournal(CleanupSession{}), std::nullopt);
    ASSERT_EQ(store.journal({.title = "a", .originalPath = TemporaryHome::path("a")}), std::nullopt);
    const std::string journal = Path::append(folder, "Cleanup in progress.jsonl");
    const auto running = TemporaryHome::read(journal);
    ASSERT_TRUE(running);
    TemporaryHome::makeLink(InstanceLock::lockPath(folder), TemporaryHome::path("nowhere"));

    for (const auto& arguments : {std::vector<std::string>(), {"--snapshot", TemporaryHome::path("shots")}}) {
        const auto start = Subprocess::run(SORRELWICK_PROGRAM, arguments, {.timeout = 30});
        EXPECT_EQ(start.status, 1);
        EXPECT_THAT(start.output, HasSubstr("can't tell whether it is already running, because its lock file " +
                                            InstanceLock::lockPath(folder) + " can't be used: it is a link."));
        EXPECT_EQ(TemporaryHome::read(journal), running);
        EXPECT_FALSE(std::filesystem::exists(Path::append(folder, "History.json")));
    }
}

struct ArgumentCase {
    std::vector<std::string> arguments;
    int status;
    Matcher<const std::string&> output;
    Matcher<const std::string&> errors;
};

/// A mistake is named in one line, and the usage follows.
Matcher<const std::string&> refusal(const std::string& why) {
    return AllOf(StartsWith(why + "\n\nUsage: sorrelwick [ARGUMENT...]\n"), HasSubstr("\n  --scan PATH "));
}

TEST(Launch, ChecksItsArgumentsBeforeAnythingStarts) {
    const std::string shots = TemporaryHome::path("shots");
    const auto usage = AllOf(StartsWith("Usage: sorrelwick [ARGUMENT...]\n\n  --dark, --light "),
                             HasSubstr("\n  --snapshot FOLDER "), HasSubstr("\n  --version "), HasSubstr("-session"));
    const ArgumentCase cases[] = {
        {{"--help"}, 0, usage, IsEmpty()},
        {{"-h"}, 0, usage, IsEmpty()},
        {{"--dark", "-platform", "xcb", "--help"}, 0, usage, IsEmpty()},
        {{"--version"}, 0, Eq("Sorrelwick " SORRELWICK_VERSION "\n"), IsEmpty()},
        {{"--bogus"}, 2, IsEmpty(), refusal("There is no argument “--bogus”.")},
        {{"-style", "fusion", "overview"}, 2, IsEmpty(), refusal("There is no argument “overview”.")},
        {{"--help", "--bogus"}, 2, IsEmpty(), refusal("There is no argument “--bogus”.")},
        {{"--scan"}, 2, IsEmpty(), refusal("“--scan” needs a path after it.")},
        {{"--snapshot", shots, "--scan", "--dark"}, 2, IsEmpty(), refusal("“--scan” needs a path after it.")},
        {{"--snapshot", shots, "--scan", ""}, 2, IsEmpty(), refusal("The path after “--scan” is empty.")},
        {{"--snapshot", ""}, 2, IsEmpty(), refusal("The path after “--snapshot” is empty.")},
        {{"--selftest", ""}, 2, IsEmpty(), refusal("The path after “--selftest” is empty.")},
        {{"--snapshot", shots, "--screen"}, 2, IsEmpty(), refusal("“--screen” needs a picture's name after it.")},
        {{"--snapshot", shots, "--screen", "nosuchscreen"},
         2,
         IsEmpty(),
         refusal("There is no picture called “nosuchscreen”. These are: welcome, overview, explore, videos, images, "
                 "documents, audio, archives, installers, developer, junk, largeFiles, apps, memory, cleanup, "
                 "history, developer-expanded, explore-deep, select-all, review-search, memory-live, "
                 "memory-history, settings, dock, uninstall-sheet, result-sheet.")},
        {{"--screen", "overview"}, 2, IsEmpty(), refusal("“--screen” is read only with “--snapshot”.")},
        {{"--selftest", shots, "-platform"}, 2, IsEmpty(), refusal("“-platform” needs a platform's name after it.")},
        {{"--selftest", shots, "-session", "1234", "--bogus"},
         2,
         IsEmpty(),
         refusal("There is no argument “--bogus”.")},
    };
    for (const auto& [arguments, status, output, errors] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::vector<std::string> command = {
            "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto run = Subprocess::run("/usr/bin/env", command, {.timeout = 60, .separateErrors = true});
        EXPECT_EQ(run.status, status);
        EXPECT_THAT(run.output, output);
        EXPECT_THAT(run.errors, errors);
        // Neither the lock nor a snapshot made its folder.
        EXPECT_FALSE(TemporaryHome::exists("shots"));
    }
}

TEST(Launch, TakesTheToolkitsOwnArguments) {
    // As a session manager restores a session, with the toolkit's arguments in either spelling.
    const auto run =
        Subprocess::run("/usr/bin/env",
                        {"-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM, "--snapshot", TemporaryHome::path("shots"),
                         "--screen", "dock", "-reverse", "--style=fusion", "-session", "1234_5678"},
                        {.timeout = 120, .separateErrors = true});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(TemporaryHome::exists("shots/40-dock-normal.png"));
}

TEST(Launch, WithoutADisplaySaysSoInOneLine) {
    for (const char* display : {"DISPLAY=", "DISPLAY=:9999"}) {
        const auto run = Subprocess::run("/usr/bin/env", {"-u", "QT_QPA_PLATFORM", display, SORRELWICK_PROGRAM});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.output, MatchesRegex("Sorrelwick [^\n]*display[^\n]*\n"));
    }
}

} // namespace

namespace {

struct SizeHints {
    xcb_window_t window = XCB_WINDOW_NONE;
    int width = 0, height = 0, minimumWidth = 0, minimumHeight = 0;
};

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

std::vector<xcb_window_t> childrenOf(xcb_connection_t* x, xcb_window_t parent) {
    const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, parent), nullptr), &std::free);
    if (!tree) return {};
    const std::span children(xcb_query_tree_children(tree.get()), xcb_query_tree_children_length(tree.get()));
    return {children.begin(), children.end()};
}

/// The program's main window among the top-level windows, or inside the frame a window manager put one in, with its
/// size and the least size it asks for.
std::optional<SizeHints> mainWindow(xcb_connection_t* x) {
    std::vector<xcb_window_t> windows;
    for (const xcb_window_t top : childrenOf(x, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root)) {
        windows.push_back(top);
        std::ranges::copy(childrenOf(x, top), std::back_inserter(windows));
    }
    for (const xcb_window_t window : windows) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
            xcb_get_property_reply(x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr),
            &std::free);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> hints(
            xcb_get_property_reply(
                x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr),
            &std::free);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
        if (!name || !hints || !geometry || xcb_get_property_value_length(hints.get()) < 7 * 4) continue;
        const std::string_view title(static_cast<const char*>(xcb_get_property_value(name.get())),
                                     xcb_get_property_value_length(name.get()));
        if (title != "Sorrelwick") continue;
        const auto* values = static_cast<const std::int32_t*>(xcb_get_property_value(hints.get()));
        return SizeHints{window, geometry->width, geometry->height, values[5], values[6]};
    }
    return std::nullopt;
}

using OnASmallScreen = WithXServer<>;

/// What a window manager's frame adds on each side: left, right, top and bottom.
std::optional<std::array<std::uint32_t, 4>> frameExtents(xcb_connection_t* x, xcb_window_t window) {
    const std::string name = "_NET_FRAME_EXTENTS";
    const Owned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(name.size()), name.data()), nullptr), &std::free);
    const Owned<xcb_get_property_reply_t> extents(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    if (!extents || xcb_get_property_value_length(extents.get()) != 4 * 4) return std::nullopt;
    std::array<std::uint32_t, 4> sides{};
    std::memcpy(sides.data(), xcb_get_property_value(extents.get()), sizeof sides);
    return sides;
}

/// The window's pixels, row by row.
std::string pixelsOf(xcb_connection_t* x, const SizeHints& window) {
    const Owned<xcb_get_image_reply_t> image(
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window.window, 0, 0,
                                          std::uint16_t(window.width), std::uint16_t(window.height), ~0u),
                            nullptr),
        &std::free);
    if (!image) return {};
    return {reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
            std::size_t(xcb_get_image_data_length(image.get()))};
}

/// Turns the wheel one step towards the user, with the pointer that far into the window, as a mouse does.
void turnWheelDown(xcb_connection_t* x, xcb_window_t window, int left, int top) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const Owned<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            x, xcb_translate_coordinates(x, window, root, std::int16_t(left), std::int16_t(top)), nullptr),
        &std::free);
    ASSERT_TRUE(place);
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, place->dst_x, place->dst_y, 0);
    constexpr std::uint8_t wheelDown = 5;
    xcb_test_fake_input(x, XCB_BUTTON_PRESS, wheelDown, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_BUTTON_RELEASE, wheelDown, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(x);
}

/// The program, started on the test's display at a scale, and a connection to that display to look at its window.
class ProgramOnScreen {
public:
    explicit ProgramOnScreen(const std::string& scale)
        : program_({"env", "-u", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR=" + scale, SORRELWICK_PROGRAM, "--selftest",
                    TemporaryHome::path("history")}),
          x_(xcb_connect(nullptr, nullptr)) {}
    ~ProgramOnScreen() {
        xcb_disconnect(x_);
        kill(program_.pid(), SIGTERM);
        program_.wait();
    }
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

    xcb_connection_t* x() const { return x_; }

    /// Its main window once it is shown; nothing when it isn't.
    std::optional<SizeHints> shownWindow() {
        std::optional<SizeHints> found;
        if (xcb_connection_has_error(x_) || !eventually([&] { return (found = mainWindow(x_)) && found->width > 1; }))
            return std::nullopt;
        return found;
    }

private:
    ChildProcess program_;
    xcb_connection_t* const x_;
};

TEST_F(OnASmallScreen, AtALargeScaleTheLeastSizeLeavesRoomForTheWindowManagersFrame) {
    startWindowManager();
    ProgramOnScreen program("2");
    const std::optional<SizeHints> found = program.shownWindow();
    ASSERT_TRUE(found);
    std::optional<std::array<std::uint32_t, 4>> frame;
    ASSERT_TRUE(eventually([&] { return (frame = frameExtents(program.x(), found->window)).has_value(); }));
    const auto [left, right, top, bottom] = *frame;
    EXPECT_GT(top, 0u);
    EXPECT_LE(found->minimumWidth + left + right, 640u);
    EXPECT_LE(found->minimumHeight + top + bottom, 480u);
    EXPECT_LE(found->width + left + right, 640u);
    EXPECT_LE(found->height + top + bottom, 480u);
}

TEST_F(OnASmallScreen, TheWheelOverWhatDoesntScrollOfItselfMovesTheContentThatDoesntFit) {
    ProgramOnScreen program("1");
    const std::optional<SizeHints> found = program.shownWindow();
    ASSERT_TRUE(found);
    // Welcome's empty room above its title, once it is painted and has settled.
    std::string before;
    ASSERT_TRUE(eventually([&] {
        const std::string now = pixelsOf(program.x(), *found);
        const bool isSettled = !now.empty() && now == before && now.find_first_not_of('\0') != now.npos;
        before = now;
        return isSettled;
    }));
    turnWheelDown(program.x(), found->window, 200, 120);
    EXPECT_TRUE(eventually([&] { return pixelsOf(program.x(), *found) != before; }));
}

TEST_F(OnASmallScreen, TheWindowAndTheLeastSizeItAsksForFitTheScreen) {
    ProgramOnScreen program("1");
    const std::optional<SizeHints> found = program.shownWindow();
    ASSERT_TRUE(found);
    EXPECT_LE(found->width, 640);
    EXPECT_LE(found->height, 480);
    EXPECT_LE(found->minimumWidth, 640);
    EXPECT_LE(found->minimumHeight, 480);
}

} // namespace

namespace {

/// Owns the screen's settings selection, as a desktop's settings manager does, with one theme name in it.
class SettingsManager {
public:
    SettingsManager(xcb_connection_t* x, const std::string& theme) : x_(x) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        window_ = xcb_generate_id(x);
        xcb_create_window(x, 0, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, 0, 0, nullptr);
        const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window_, settings, settings, 8,
                            static_cast<std::uint32_t>(property(theme).size()), property(theme).data());
        xcb_set_selection_owner(x, window_, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        xcb_flush(x);
    }

private:
    xcb_atom_t atom(const std::string& name) const {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::uint16_t(name.size()), name.data()), nullptr),
            &std::free);
        return reply->atom;
    }

    /// Little-endian: the order, serial and count, then one string setting, each part padded to four bytes.
    static std::string property(const std::string& theme) {
        const auto number = [](std::uint32_t value, int width) {
            std::string bytes;
            for (int index = 0; index < width; ++index)
                bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
            return bytes;
        };
        const auto padded = [](std::string text) { return text + std::string((4 - text.size() % 4) % 4, '\0'); };
        const std::string name = "Net/ThemeName";
        return std::string(4, '\0') + number(1, 4) + number(1, 4) + '\1' + '\0' + number(name.size(), 2) +
               padded(name) + number(0, 4) + number(theme.size(), 4) + padded(theme);
    }

    xcb_connection_t* x_;
    xcb_window_t window_;
};

/// The brightness, 0 to 255, of the middle of a window.
int brightnessInside(xcb_connection_t* x, const SizeHints& window) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            x,
            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window.window, window.width / 2, window.height - 4, 1, 1, ~0u),
            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 3) return -1;
    const std::uint8_t* pixel = xcb_get_image_data(image.get());
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

TEST_F(OnASmallScreen, TheSystemsAppearanceFollowsTheThemeOfTheDesktopsSettingsManager) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    // A window that isn't painted yet is black, which no appearance paints.
    const auto isLight = [](int brightness) { return brightness > 180; };
    const auto isDark = [](int brightness) { return brightness > 10 && brightness < 80; };
    for (const auto& [theme, looks] : {std::pair{"Greybird", +isLight}, std::pair{"Adwaita-dark", +isDark}}) {
        const SettingsManager manager(x, theme);
        ChildProcess program({"env", "-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM, "--selftest",
                              TemporaryHome::path(std::string("history ") + theme)});
        std::optional<SizeHints> found;
        ASSERT_TRUE(eventually([&] { return (found = mainWindow(x)).has_value() && found->width > 1; }));
        EXPECT_TRUE(eventually([&] { return looks(brightnessInside(x, *found)); })) << theme;
        kill(program.pid(), SIGTERM);
        program.wait();
    }
    xcb_disconnect(x);
}

struct OnAWideScreen : WithXServer<> {
    OnAWideScreen() : WithXServer("1920x1080x24") {}
};

TEST_F(OnAWideScreen, TheLeastSizeFitsHalfTheScreenAsATileGivesIt) {
    startWindowManager();
    ProgramOnScreen program("1");
    const std::optional<SizeHints> found = program.shownWindow();
    ASSERT_TRUE(found);
    std::optional<std::array<std::uint32_t, 4>> frame;
    ASSERT_TRUE(eventually([&] { return (frame = frameExtents(program.x(), found->window)).has_value(); }));
    const auto [left, right, top, bottom] = *frame;
    EXPECT_LE(found->minimumWidth + int(left + right), 960);
}

/// A desktop panel down the left of the screen, which the window manager keeps other windows clear of.
class Panel {
public:
    Panel(xcb_connection_t* x, std::uint32_t width, std::uint32_t height) : x_(x), window_(xcb_generate_id(x)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, std::uint16_t(width),
                          std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        set("_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});
        set("_NET_WM_STRUT", XCB_ATOM_CARDINAL, {width, 0, 0, 0});
        set("_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, {width, 0, 0, 0, 0, height - 1, 0, 0, 0, 0, 0, 0});
        xcb_map_window(x, window_);
        xcb_flush(x);
    }
    ~Panel() {
        xcb_destroy_window(x_, window_);
        xcb_flush(x_);
    }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

private:
    xcb_atom_t atom(const std::string& name) const {
        const Owned<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::uint16_t(name.size()), name.data()), nullptr),
            &std::free);
        return reply->atom;
    }
    void set(const std::string& name, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window_, atom(name), type, 32, std::uint32_t(values.size()),
                            values.data());
    }

    xcb_connection_t* x_;
    xcb_window_t window_;
};

struct OnALaptopScreen : WithXServer<> {
    OnALaptopScreen() : WithXServer("1280x800x24") {}
};

TEST_F(OnALaptopScreen, WhenAPanelTakesPartOfTheScreenWhileItRunsTheLeastSizeFitsWhatIsLeft) {
    startWindowManager();
    ProgramOnScreen program("1");
    std::optional<SizeHints> found = program.shownWindow();
    ASSERT_TRUE(found);
    std::optional<std::array<std::uint32_t, 4>> frame;
    ASSERT_TRUE(eventually([&] { return (frame = frameExtents(program.x(), found->window)).has_value(); }));
    const auto [left, right, top, bottom] = *frame;
    constexpr int panelWidth = 500;
    // What is left beside the panel is narrower than the least size the window asked for at first.
    ASSERT_GT(found->minimumWidth + int(left + right), 1280 - panelWidth);

    const Panel panel(program.x(), panelWidth, 800);
    EXPECT_TRUE(eventually([&] {
        found = mainWindow(program.x());
        return found && found->minimumWidth + int(left + right) <= 1280 - panelWidth;
    }));
}

/// The window that the window manager says has the focus.
xcb_window_t activeWindow(xcb_connection_t* x) {
    const std::string name = "_NET_ACTIVE_WINDOW";
    const Owned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(name.size()), name.data()), nullptr), &std::free);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const Owned<xcb_get_property_reply_t> active(
        xcb_get_property_reply(x, xcb_get_property(x, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    if (!active || xcb_get_property_value_length(active.get()) != 4) return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get()));
}

TEST_F(OnASmallScreen, ASecondLaunchAsksTheWindowManagerToRaiseAndFocusTheWindow) {
    startWindowManager();
    ProgramOnScreen program("1");
    const std::optional<SizeHints> found = program.shownWindow();
    ASSERT_TRUE(found);
    ASSERT_TRUE(eventually([&] { return activeWindow(program.x()) == found->window; }));

    // Another program's window takes the focus.
    const ChildProcess other(showing({.className = "other"}));
    ASSERT_TRUE(eventually([&] {
        const xcb_window_t active = activeWindow(program.x());
        return active != XCB_WINDOW_NONE && active != found->window;
    }));

    const auto second = Subprocess::run(
        "/usr/bin/env", {"-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM, "--selftest", TemporaryHome::path("history")},
        {.timeout = 60});
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(eventually([&] { return activeWindow(program.x()) == found->window; }));
}

} // namespace
