#include "core/cleanup/OpenFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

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

    const ChildProcess child(std::vector<std::string>{"sh", "-c", R"(cd "$1" && exec sleep 300 <"$0")", file, folder});
    ASSERT_TRUE(eventually([&] { return Processes::executablePath(child.pid()).ends_with("/sleep"); }));

    const auto found = OpenFiles::programs({path("alias/held"), folder, path("alias"), path("real/free")});
    const auto sleeper = ElementsAre(Program{child.pid(), "sleep"});
    EXPECT_THAT(found, UnorderedElementsAre(Pair(path("alias/held"), sleeper), Pair(folder, sleeper)));
}

} // namespace
