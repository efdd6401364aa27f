#include "core/python/Installed.h"
#include "tests/core/python/PythonProject.h"
#include "tests/support/TreeBuilder.h"

#include <gmock/gmock.h>

using namespace PythonRecords;
using testing::ElementsAre;
using testing::Pair;

namespace {

Installed installedIn(const PythonProject& project) {
    const auto tree = project.scan();
    return installed(tree->child(FileTree::root, project.environment).value(), *tree, Home::path()).value();
}

std::optional<Installed> installedIn(const std::vector<TreeItem>& items) {
    return installed(FileTree::root, *makeTree(TemporaryHome::path("venv"), items), Home::path());
}

} // namespace

TEST(InstalledPackages, FindsNamesPlacesAndHiddenInstalls) {
    PythonProject project;
    const std::string site = project.sitePackages();
    project.install("Foo_Bar");
    project.write(site + "old-1.0-py3.11.egg-info", "");
    project.write(".venv/lib64/python3.11/site-packages/native-1.dist-info/direct_url.json", "not JSON");
    project.installFrom("edited", "file:///code/edited", true);
    project.installFrom("copied", "file:///code/copied");
    project.installFrom("inside", "file://" + project.path(".venv/src/inside"), true);
    project.write(site + "Linked.egg-link", "/code/linked\n.");
    project.write(site + "explained.pth", "# comment\nimport os\n/code/edited/src\n/code/linked\n");
    project.write(site + "beside.pth", "/code/edited-too\n/code/other\n");
    project.write(site + "copied.pth", "/code/copied\n");
    project.write(site + "inside.pth", project.path(".venv/src/inside"));
    project.write(site + "binary.pth", "\xff");
    project.write(site + "empty.egg-link", "");
    project.write(site + "zipped.egg", "");

    const Installed found = installedIn(project);
    EXPECT_THAT(found.names, ElementsAre("copied", "edited", "foo-bar", "inside", "linked", "native", "old"));
    EXPECT_THAT(found.locations, testing::IsSupersetOf({Pair("edited", "/code/edited"), Pair("linked", "/code/linked"),
                                                        Pair("native", "")}));
    EXPECT_THAT(found.hidden,
                ElementsAre("beside.pth", "binary.pth", "copied.pth", "empty.egg-link", "inside.pth", "zipped.egg"));
}

TEST(InstalledPackages, ReconcilesTheVersionWithTheFolders) {
    const std::pair<const char*, std::optional<Numbers>> cases[] = {
        {"version_info = 3.11.9.final.0", Numbers{3, 11, 9}},
        {"Version=3.11.0rc1", Numbers{3, 11}},
        {"version = 3", Numbers{3, 11}},
        {"version = 3.12.4", std::nullopt},
    };
    PythonProject project;
    for (const auto& [settings, version] : cases) {
        project.configure(settings);
        EXPECT_EQ(installedIn(project).python, (Interpreter{version, "cpython"})) << settings;
    }
    const auto freeThreaded = installedIn({{"lib/python3.13t/site-packages/"}}).value();
    EXPECT_EQ(freeThreaded.python.version, (Numbers{3, 13}));
    EXPECT_TRUE(freeThreaded.freeThreaded);
}

TEST(InstalledPackages, AreUnknownWhenSomethingWasNotScanned) {
    const TreeItem scanned{"lib/python3.11/site-packages/"};
    EXPECT_FALSE(installedIn({{"lib/python3.11/"}}));
    EXPECT_FALSE(installedIn({{.path = "lib/python3.11/site-packages/a/", .flags = NodeFlags::unreadable}}));
    EXPECT_FALSE(installedIn({scanned, {.path = "lib64/", .flags = NodeFlags::unreadable}}));
    EXPECT_FALSE(installedIn({scanned, {.path = "lib/python3.12/", .flags = NodeFlags::mountPoint}}));
    EXPECT_TRUE(installedIn({scanned, {.path = "lib64", .flags = NodeFlags::symlink}}));
}
