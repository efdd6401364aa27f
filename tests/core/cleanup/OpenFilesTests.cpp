#include "core/cleanup/OpenFiles.h"
#include "tests/support/TemporaryHome.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>

using namespace testing;
using OpenFiles::Program;

namespace {

TEST(OpenFiles, NamesAProgramAsTheUserKnowsIt) {
    const std::string app = "/Applications/Mail Tool.app";
    const std::string shipped = app + "/Contents/Applications/Viewer.app";
    const std::pair<std::string, Program> cases[] = {
        {"/usr/local/bin/vim", {1, "vim"}},
        {app + "/Contents/MacOS/Mail Tool", {1, "Mail Tool", app, true}},
        {app + "/Contents/Frameworks/Mail Tool Agent.app/Contents/MacOS/x", {1, "Mail Tool", app, false}},
        {app + "/Contents/Frameworks/Renderer.app/Contents/MacOS/x", {1, "Renderer (part of Mail Tool)", app, false}},
        {app + "/Contents/PlugIns/Share.appex/Contents/MacOS/x", {1, "Share (part of Mail Tool)", app, false}},
        {app + "/Contents/MacOS/bin/tool", {1, "tool (part of Mail Tool)", app, false}},
        {shipped + "/Contents/MacOS/x", {1, "Viewer", shipped, true}},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(OpenFiles::program(1, executable), expected) << executable;
}

TEST(OpenFiles, AnAppsInnerPartsDoNotBlockItsRemoval) {
    const Program main{1, "A", "/A.app", true}, helper{2, "A", "/A.app", false}, other{3, "B", "/B.app", false};
    EXPECT_THAT(OpenFiles::blocking({main, helper, other}, "/A.app"), ElementsAre(main, other));
    EXPECT_THAT(OpenFiles::blocking({main, helper, other}, "/A"), SizeIs(3));
}

TEST(OpenFiles, MatchesWholeComponentsAndOrdersByName) {
    const Program lower{1, "a"}, upper{2, "Z"};
    const auto found = OpenFiles::programs({"/no/a", "/no/a/b/", "/no/unused"},
                                           {{lower, {"/no/a/x/y", "/no/a/z", "/no/unused2"}}, {upper, {"/no/a"}}});
    EXPECT_THAT(found, ElementsAre(Pair("/no/a", ElementsAre(upper, lower))));
}

TEST(OpenFiles, FindsAPackagedProgramByItsOpenFileAndItsFolderThroughLinks) {
    using TemporaryHome::path;
    const std::string file = TemporaryHome::write("real/held/deep/file");
    const std::string folder = TemporaryHome::makeFolder("real/current");
    TemporaryHome::makeLink("alias", "real");

    int started[2];
    ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (open(file.c_str(), O_RDONLY) >= 0 && chdir(folder.c_str()) == 0) execlp("sleep", "sleep", "300", nullptr);
        _exit(1);
    }
    close(started[1]);
    char byte = 0;
    EXPECT_EQ(read(started[0], &byte, 1), 0);
    close(started[0]);

    const auto found = OpenFiles::programs({path("alias/held"), folder, path("alias"), path("real/free")});
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const auto sleeper = ElementsAre(Program{child, "sleep"});
    EXPECT_THAT(found, UnorderedElementsAre(Pair(path("alias/held"), sleeper), Pair(folder, sleeper)));
}

} // namespace
