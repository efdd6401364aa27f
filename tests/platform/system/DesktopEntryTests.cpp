#include "platform/system/AppRegistry.h"
#include "platform/system/UserFolders.h"
#include "platform/system/linux/InstalledApps.h"
#include "tests/support/TemporaryHome.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

const std::string head = "[Desktop Entry]\nType=Application\n";

std::string program(const std::string& file, const std::string& contents) {
    const std::string path = TemporaryHome::write(file, contents);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::string idOf(const DesktopEntry* entry) {
    return entry ? entry->id() : "none";
}

TEST(DesktopEntry, ReadsNameAndCommandWithoutAShell) {
    const auto entry = DesktopEntry::parse(head + R"(Name = Notes
Name[pt]=Notas
Exec="/opt/my notes/run" --title=%c "a \\"b\\" \\$c" 100%% ';' %U
[Desktop Action new]
Exec=other
)",
                                           "/apps/org.example.Notes.desktop", "pt_BR.UTF-8");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id(), "org.example.Notes");
    EXPECT_THAT(entry->command, ElementsAre("/opt/my notes/run", "--title=Notas", "a \"b\" $c", "100%", ";"));

    for (const char* rest : {"Exec=a\nHidden=true", "Exec=a\nTerminal=true", "Exec=%f", "Name=No command"})
        EXPECT_FALSE(DesktopEntry::parse(head + rest, "a.desktop", "")) << rest;
}

TEST(DesktopEntry, PassesOverACommandThatItsFieldCodesWouldGrowPastWhatCanBeRun) {
    const std::string name = "Name=" + std::string(2000, 'n') + "\n";
    const auto codes = [](int count, const char* between) {
        std::string exec = "Exec=run";
        for (int code = 0; code < count; ++code)
            exec += between + std::string("%c");
        return exec;
    };
    // A word of 70 names, and a command of 600 words of one.
    const std::string file = TemporaryHome::path(".local/share/applications/a.desktop");
    for (const std::string& exec : {codes(70, ""), codes(600, " ")}) {
        TemporaryHome::write(file, head + name + exec);
        EXPECT_FALSE(DesktopEntry::read(file)) << exec.size();
    }
    TemporaryHome::write(file, head + name + codes(40, " ") + " " + codes(40, "").substr(5));
    const auto entry = DesktopEntry::read(file);
    ASSERT_TRUE(entry);
    std::string names = "run";
    for (int code = 0; code < 40; ++code)
        names += std::string(2000, 'n');
    EXPECT_EQ(entry->command.size(), 42u);
    EXPECT_EQ(entry->command.back(), names);
}

TEST(InstalledApps, MatchesTheAppItselfAndNeverWhatMerelyStartsIt) {
    const std::string editor = program("bin/editor", "binary");
    const std::string launcher = program("bin/launcher", "binary");
    const std::string python = program("bin/python3.11", "binary");
    const std::string removed = program("bin/removed", "binary");
    const std::pair<std::string, std::string> entries[] = {
        {"system/a-editor-settings", editor + " --preferences"},
        {"system/editor", "env A=1 " + TemporaryHome::makeLink("bin/edit", "editor") + " %F"},
        {"system/boxed", launcher + " run boxed\nStartupWMClass=BoxedWindow"},
        {"system/console", python + " -i"},
        {"system/vendor/browser", program("bin/surf", "#!/bin/sh") + " %u"},
        {"system/removed", removed},
        {"user/removed", removed + "\nHidden=true"},
    };
    for (const auto& [file, command] : entries)
        TemporaryHome::write(file + ".desktop", head + "Exec=" + command);
    const InstalledApps apps({TemporaryHome::path("user"), TemporaryHome::path("system")});

    EXPECT_EQ(idOf(apps.withExecutable(editor)), "editor");
    EXPECT_EQ(idOf(apps.withExecutable("/usr/lib/surf/surf-bin")), "browser");
    EXPECT_EQ(idOf(apps.withWindowClass("boxedwindow")), "boxed");
    EXPECT_EQ(idOf(apps.withWindowClass("edit")), "editor");
    EXPECT_EQ(idOf(apps.withWindowClass("python3.11")), "none");
    for (const std::string& path : {launcher, python, removed, std::string("/usr/lib/surf/node"), std::string()})
        EXPECT_EQ(idOf(apps.withExecutable(path)), "none") << path;
}

TEST(AppRegistry, KnowsAppsByTheirEntriesFlatpaksIncluded) {
    // A session may leave Flatpak's exports out of XDG_DATA_DIRS; its apps are installed all the same.
    const char* shared = std::getenv("XDG_DATA_DIRS");
    const std::optional<std::string> before = shared ? std::optional<std::string>(shared) : std::nullopt;
    setenv("XDG_DATA_DIRS", TemporaryHome::path("nothing").c_str(), 1);
    TemporaryHome::write(UserFolders::data() + "/flatpak/exports/share/applications/org.example.Draw.desktop",
                         head + "Name=Draw\nExec=draw\nStartupWMClass=DrawWindow\n");
    for (const std::string name : {"org.example.Draw", "ORG.EXAMPLE.DRAW", "drawwindow"}) {
        const auto app = AppRegistry::appNamed(name);
        ASSERT_TRUE(app) << name;
        EXPECT_EQ(app->name, "Draw");
        EXPECT_EQ(app->identifier, "org.example.Draw");
        EXPECT_EQ(AppRegistry::pathOfApp(name), app->path);
    }
    EXPECT_FALSE(AppRegistry::appNamed("draw-something"));
    before ? setenv("XDG_DATA_DIRS", before->c_str(), 1) : unsetenv("XDG_DATA_DIRS");
}

} // namespace
