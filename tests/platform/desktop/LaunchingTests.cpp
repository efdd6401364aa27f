#include "platform/desktop/linux/AutostartEntry.h"
#include "platform/system/Subprocess.h"
#include "platform/system/linux/DesktopEntry.h"
#include "tests/platform/desktop/PrivateBus.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using Words = std::vector<std::string>;

std::string writeProgram(const std::string& file, const std::string& script = {}) {
    const std::string path = TemporaryHome::write(file, "#!/bin/sh\n" + script);
    chmod(path.c_str(), 0755);
    return path;
}

/// The search path holds bash and the programs that the test installs, and nothing else.
struct WorkspaceTest : testing::Test {
    WorkspaceTest() {
        TemporaryHome::makeLink("bin/bash", Subprocess::find("bash").value());
        setenv("PATH", TemporaryHome::path("bin").c_str(), 1);
        unsetenv("TERMINAL");
        unsetenv("XDG_CURRENT_DESKTOP");
    }
    ~WorkspaceTest() override { setenv("PATH", searchPath.c_str(), 1); }

    /// Each run leaves a file with the program's name and its arguments.
    void install(const std::string& name) {
        writeProgram("bin/" + name, R"(printf '%s\0' "${0##*/}" "$@" >~/run$$ && /bin/mv ~/run$$ ~/runs/)");
    }

    /// Waits for that many runs, and forgets them.
    std::vector<Words> takeRuns(std::size_t count) {
        std::vector<Words> runs;
        comesTrue([&] {
            for (const auto& file : std::filesystem::directory_iterator(runsFolder)) {
                const std::string text = TemporaryHome::read(file.path().string()).value();
                const auto words = Strings::split(text, '\0');
                runs.emplace_back(words.begin(), words.end());
                std::filesystem::remove(file);
            }
            return runs.size() >= count;
        });
        return runs;
    }

    const std::string searchPath = std::getenv("PATH");
    const std::string runsFolder = TemporaryHome::makeFolder("runs");
    Desktop desktop{testApplication().scheduler()};
    Workspace& workspace = desktop.workspace();
};

TEST_F(WorkspaceTest, OpensItemsAndWithoutAFileManagerTheirFolders) {
    install("gio");
    workspace.open("--help");
    workspace.open("/a/$(b) c");
    EXPECT_THAT(takeRuns(1), ElementsAre(Words{"gio", "open", "/a/$(b) c"}));

    install("xdg-open");
    workspace.reveal({"/a/one", "/b/two", "/a/three"});
    EXPECT_THAT(takeRuns(2), UnorderedElementsAre(Words{"xdg-open", "/a"}, Words{"xdg-open", "/b"}));
}

TEST_F(WorkspaceTest, SaysWhenNothingOpensTheItemOrShowsItsFolder) {
    std::vector<std::string> failures;
    const Workspace::Failed failed = [&](const std::string& why) { failures.push_back(why); };
    workspace.open("/a/b", failed);
    EXPECT_THAT(failures, ElementsAre(HasSubstr("no program here that opens files")));

    // As the desktop's opener does where no program takes the item.
    writeProgram("bin/xdg-open", "exit 3");
    failures.clear();
    workspace.open("/a/b", failed);
    workspace.reveal({"/a/b"}, failed);
    EXPECT_TRUE(comesTrue([&] { return failures.size() == 2; }));
    EXPECT_THAT(failures, UnorderedElementsAre("No program is set to open it.",
                                               "No file manager answered, and no program is set to open folders."));
}

TEST_F(WorkspaceTest, OpensTheSettingsOfThisDesktopThatItHasAndNoOthers) {
    constexpr std::string_view notifications = "x-apple.systempreferences:com.apple.Notifications-Settings.extension";
    constexpr std::string_view loginItems = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";
    install("xdg-open");
    install("xfce4-notifyd-config");
    install("systemsettings");

    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    EXPECT_FALSE(workspace.hasSettingsPane(notifications));
    EXPECT_FALSE(workspace.openSettingsPane(notifications));
    // Where the desktop has no autostart settings, the autostart folder is shown.
    EXPECT_TRUE(workspace.hasSettingsPane(loginItems));
    EXPECT_TRUE(workspace.openSettingsPane(loginItems));
    EXPECT_THAT(takeRuns(1), ElementsAre(Words{"xdg-open", TemporaryHome::path(".config/autostart")}));

    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    EXPECT_TRUE(workspace.hasSettingsPane(notifications));
    EXPECT_TRUE(workspace.openSettingsPane(notifications));
    EXPECT_THAT(takeRuns(1), ElementsAre(Words{"xfce4-notifyd-config"}));

    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    EXPECT_TRUE(workspace.openSettingsPane(notifications));
    EXPECT_TRUE(workspace.openSettingsPane(loginItems));
    EXPECT_THAT(takeRuns(2), UnorderedElementsAre(Words{"systemsettings", "kcm_notifications"},
                                                  Words{"systemsettings", "kcm_autostart"}));
    EXPECT_FALSE(workspace.hasSettingsPane("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
}

TEST_F(WorkspaceTest, CopiesPlainText) {
    workspace.copy("<b>café</b>");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "<b>café</b>");
}

TEST_F(WorkspaceTest, PrefersTheTerminalThatTheUserChose) {
    const std::string command = R"(rm -r 'a b' "$HOME/c"; echo `d` \)";
    const auto started = [&] {
        EXPECT_TRUE(workspace.runInTerminal(command));
        const Words run = takeRuns(1).at(0);
        EXPECT_EQ(run.back(), command);
        return Strings::joined(Words(run.begin(), std::ranges::find(run, TemporaryHome::path("bin/bash"))), " ");
    };
    EXPECT_FALSE(workspace.runInTerminal(command));

    install("xterm");
    install("xfce4-terminal");
    install("x-terminal-emulator");
    EXPECT_EQ(started(), "x-terminal-emulator -e");
    setenv("XDG_CURRENT_DESKTOP", "custom:XFCE", 1);
    EXPECT_EQ(started(), "xfce4-terminal -x");
    install("xdg-terminal-exec");
    setenv("TERMINAL", "not-installed", 1);
    EXPECT_EQ(started(), "xdg-terminal-exec");
    install("wezterm");
    setenv("TERMINAL", TemporaryHome::path("bin/wezterm").c_str(), 1);
    EXPECT_EQ(started(), "wezterm start --");
}

TEST_F(WorkspaceTest, TheTerminalRunsTheCommandInteractivelyAndStaysOpen) {
    // A terminal with a real pseudo-terminal, at which the user types `exit` into the shell that is left.
    writeProgram("bin/xterm", "shift; PATH='" + searchPath + R"sh('
        printf 'echo "still $((1 + 1))"; exit\n' |
            SHELL=bash python3 -c 'import pty, sys; pty.spawn(sys.argv[1:])' "$@" >shown
        mv shown screen)sh");
    TemporaryHome::write(".bashrc", "alias greet='echo hello'");
    const std::pair<std::string, std::string> cases[] = {
        {R"(greet "[$1]" 'a  $b!'; pwd)", "hello [] a  $b!\r\n" + TemporaryHome::path()},
        {"exit 3", "$ exit 3"},
        {"echo 'unclosed", "$ echo 'unclosed"},
        {"sh -c 'kill -INT 0'", "$ sh -c"},
    };
    for (const auto& [command, shown] : cases) {
        ASSERT_TRUE(workspace.runInTerminal(command));
        ASSERT_TRUE(eventually([] { return TemporaryHome::exists("screen"); })) << command;
        EXPECT_THAT(TemporaryHome::read("screen").value(), AllOf(HasSubstr(shown), HasSubstr("still 2")));
        std::filesystem::remove(TemporaryHome::path("screen"));
    }
}

constexpr const char* entryFile = ".config/autostart/sorrelwick.desktop";

std::string complaintsAbout(const std::string& entry) {
    const auto result = Subprocess::run(Subprocess::find("desktop-file-validate").value(), {entry});
    return result.status == 0 ? result.output : "Not valid: " + result.output;
}

TEST(LoginItem, IsAValidEntryWhereverTheProgramLies) {
    for (const std::string folder : {"plain", "My Programs", R"(a"b'c$d`e\f%u;é)"}) {
        const std::string program = writeProgram(folder + "/sorrelwick");
        AutostartEntry item(program);
        EXPECT_FALSE(item.isEnabled());
        ASSERT_TRUE(item.setEnabled(true));
        EXPECT_TRUE(item.isEnabled());
        EXPECT_EQ(complaintsAbout(TemporaryHome::path(entryFile)), "");
        EXPECT_THAT(DesktopEntry::read(TemporaryHome::path(entryFile)).value().command, ElementsAre(program));

        EXPECT_TRUE(item.setEnabled(false) && item.setEnabled(false));
        EXPECT_FALSE(TemporaryHome::exists(entryFile));
    }
}

TEST(LoginItem, IsOffWhenItWouldNotStart) {
    const std::string program = writeProgram("sorrelwick");
    AutostartEntry item(program);
    for (const char* line : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        ASSERT_TRUE(item.setEnabled(true) && item.isEnabled());
        TemporaryHome::write(entryFile, TemporaryHome::read(entryFile).value() + line);
        EXPECT_FALSE(item.isEnabled()) << line;
    }
    ASSERT_TRUE(item.setEnabled(true));
    std::filesystem::remove(program);
    EXPECT_FALSE(item.isEnabled());
}

TEST(LoginItem, SaysWhyItCannotBeMade) {
    for (const char* program : {"", "/a\nExec=b", "/caf\xE9"})
        EXPECT_FALSE(AutostartEntry(program).setEnabled(true));
    EXPECT_FALSE(TemporaryHome::exists(entryFile));

    TemporaryHome::write(".config/autostart");
    const auto refused = AutostartEntry("/bin/sh").setEnabled(true);
    EXPECT_TRUE(!refused && !refused.error().empty());
}

} // namespace
