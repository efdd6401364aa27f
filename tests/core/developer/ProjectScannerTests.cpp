#include "core/developer/ProjectScanner.h"
#include "platform/base/Path.h"
#include "platform/system/TrashFolder.h"
#include "tests/core/developer/Fixtures.h"

#include <filesystem>

namespace {

ProjectScanner::Results scan(const FileTree& tree) {
    return ProjectScanner::run(tree, {.inactiveAfterDays = 90, .now = now, .home = TemporaryHome::path()},
                               MarkerFiles(tree));
}

/// A Node.js project in `folder`, which is empty or ends in "/".
std::vector<TreeItem> nodeProject(const std::string& folder, std::vector<TreeItem> more = {}) {
    more.push_back({folder + "package.json"});
    more.push_back({folder + "node_modules/lib.js", megabyte});
    return more;
}

TEST(Projects, TheFirstRuleThatHoldsNamesAFolder) {
    const struct {
        std::string folder;
        std::vector<std::string> neighbours;
        std::optional<std::string> label;
    } cases[] = {
        {"target", {"pom.xml", "Cargo.toml"}, "Rust build"},
        {"target", {"pom.xml"}, "Maven build"},
        {"target", {"package.json"}, std::nullopt},
        {"build", {"pubspec.yaml", "build.gradle.kts"}, "Gradle build"},
        {".venv", {".venv/pyvenv.cfg"}, "Python virtual environment"},
        {".venv", {"pyvenv.cfg"}, std::nullopt},
        {".terraform", {"main.tf"}, "Terraform providers"},
        {".terraform", {"vars.tfvars", "notes.rtf"}, std::nullopt},
    };
    for (const auto& each : cases) {
        auto items = mapped(each.neighbours, [](const std::string& name) { return TreeItem{"p/" + name}; });
        items.push_back({"p/" + each.folder + "/data", megabyte});
        const auto sections = scan(*homeTree(items)).inactiveSections;
        EXPECT_EQ(sections.empty() ? std::nullopt : sections[0].findings.at(0).subtitle, each.label)
            << each.folder << " by " << each.neighbours[0];
    }
}

TEST(Projects, AFolderBelongsToItsRepositoryOrOutermostPackage) {
    const struct {
        std::string marker, title;
    } cases[] = {
        {"a/.git/", "b/c/d/web/node_modules"},
        {"a/b/go.mod", "c/d/web/node_modules"},
        {"a/go.mod", "node_modules"},
        {".git/", "node_modules"},
    };
    for (const auto& each : cases)
        EXPECT_THAT(
            titles(scan(*homeTree(nodeProject("a/b/c/d/web/", {{each.marker}}))).inactiveSections.at(0).findings),
            ElementsAre(each.title));
}

TEST(Projects, KeepsOutOfWhatIsNotTheUsersWork) {
    const std::vector<TreeItem> markers{{"conda/conda-meta/"},
                                        {"Editor/resources.pak"},
                                        {"ide/product-info.json"},
                                        {"resources.pak"},
                                        {"mounted/", 0, 0, NodeFlags::mountPoint}};
    const std::string deepest = "1/2/3/4/5/6/7/8/9/10/11/12/";
    for (const std::string& folder :
         std::vector<std::string>{"Library/p/", ".config/p/", "p/.git/p/", "x/site-packages/p/", "x/lib/",
                                  "x/node_modules/p/", "conda/p/", "Tool.app/p/", "mounted/p/", "Editor/resources/app/",
                                  "ide/plugins/p/", "snap/p/", "disk/.Trash-1000/files/p/", deepest + "13/"})
        EXPECT_THAT(scan(*homeTree(nodeProject(folder, markers))).inactiveSections, IsEmpty()) << folder;
    for (const std::string& folder :
         std::vector<std::string>{"", "code/Library/", "code/.hidden/", "code/snap/", deepest})
        EXPECT_EQ(scan(*homeTree(nodeProject(folder, markers))).inactiveSections.size(), 1U) << folder;
}

TEST(Projects, WalksAScannedFolderUnlessItIsNotTheUsersWork) {
    const std::string trash = TrashFolder::ofHome(TemporaryHome::path());
    EXPECT_EQ(scan(*makeTree("/work", nodeProject(".hidden/"))).inactiveSections.size(), 1U);
    for (const std::string& root : std::vector<std::string>{
             "/", "/usr/lib/site-packages", trash, std::string(Path::parent(trash)), TemporaryHome::path("snap/x")})
        EXPECT_THAT(scan(*makeTree(root, nodeProject("files/p/"))).inactiveSections, IsEmpty()) << root;
    EXPECT_THAT(scan(*makeTree("/opt/Editor", nodeProject("app/", {{"resources.pak"}}))).inactiveSections, IsEmpty());
}

TEST(Projects, RecommendsOnlySafeFoldersOfInactiveProjects) {
    const auto results = scan(*homeTree({{"edge/package.json", 0, daysAgo(90)},
                                         {"edge/node_modules/a", megabyte, daysAgo(400)},
                                         {"old/package.json", 0, daysAgo(90) - 1},
                                         {"old/node_modules/a", megabyte},
                                         {"old/.next/a", megabyte - 1},
                                         {"old/main.tf"},
                                         {"old/.terraform/a", 2 * megabyte},
                                         {"undated/Cargo.toml"},
                                         {"undated/target/release/tool.deb", 5 * megabyte}}));

    ASSERT_EQ(results.activeSections.size(), 1U);
    EXPECT_FALSE(results.activeSections[0].findings.at(0).recommended);
    EXPECT_THAT(results.activeSections[0].subtitle, Optional(StartsWith("~/edge · changed ")));

    ASSERT_EQ(results.inactiveSections.size(), 2U);
    const FindingSection& undated = results.inactiveSections[0];
    EXPECT_EQ(undated.subtitle, "~/undated · no recent changes");
    EXPECT_EQ(undated.findings.at(0).note, "Has release builds");
    EXPECT_THAT(undated.findings[0].explanation, Optional(EndsWith("Restore the rest with: cargo build")));
    EXPECT_FALSE(undated.findings[0].recommended);

    const std::vector<Finding>& old = results.inactiveSections[1].findings;
    ASSERT_THAT(titles(old), ElementsAre(".terraform", "node_modules"));
    EXPECT_FALSE(old[0].recommended);
    EXPECT_TRUE(old[1].recommended);
    EXPECT_EQ(old[1].id, "artifact:" + TemporaryHome::path("old/node_modules"));
    EXPECT_EQ(old[1].explanation, "Node.js packages. Restore with: npm install");
}

TEST(Projects, AnEnvironmentIsSafeOnlyWhenItsOwnFolderListsItsPackages) {
    const std::string python = TemporaryHome::write("python/bin/python3.12");
    std::filesystem::permissions(python, std::filesystem::perms::owner_all);
    for (const std::string environment : {"listed/.venv/", "bare/.venv/", "above/tools/.venv/"}) {
        TemporaryHome::write(environment + "pyvenv.cfg", "home = " + std::string(Path::parent(python)) +
                                                             "\nversion = 3.12.1\nexecutable = " + python + "\n");
        TemporaryHome::makeLink(environment + "bin/python", python);
        TemporaryHome::write(environment + "lib/python3.12/site-packages/numpy-2.0.dist-info/METADATA",
                             "Name: numpy\n");
        TemporaryHome::writeBytes(environment + "lib/python3.12/site-packages/numpy/core.so", megabyte);
    }
    TemporaryHome::write("listed/requirements.txt", "numpy\n");
    TemporaryHome::write("above/requirements.txt", "numpy\n");
    TemporaryHome::setModified("", daysAgo(200));

    std::map<std::string, Finding> byProject;
    for (const FindingSection& section : scan(*scanned()).inactiveSections)
        byProject[*section.title] = section.findings.at(0);
    EXPECT_TRUE(byProject["listed"].recommended);
    EXPECT_THAT(byProject["listed"].explanation,
                Optional(StartsWith(
                    "Python virtual environment. Its packages are listed in requirements.txt; restore with: ")));
    EXPECT_EQ(byProject["bare"].note, "Nothing lists its packages");
    EXPECT_FALSE(byProject["bare"].recommended);
    EXPECT_EQ(byProject["above"].note, "Listed in another folder");
    EXPECT_THAT(byProject["above"].explanation,
                Optional(StartsWith("Python virtual environment. ~/above/requirements.txt lists packages, but")));
}

TEST(HeapDumps, OnlyAnOldCrashDumpAtTheTopOfTheHomeIsRecommended) {
    const auto dumps = scan(*homeTree({{"java_pid1.hprof", 10 * megabyte, daysAgo(8)},
                                       {"java_error_in_idea.hprof", 11 * megabyte, daysAgo(6)},
                                       {"code/java_pid2.hprof", 12 * megabyte, daysAgo(8)},
                                       {"java_pid3.hprof", 13 * megabyte},
                                       {"small.hprof", 10 * megabyte - 1},
                                       {"loud.HPROF", 20 * megabyte}}))
                           .dumps;
    ASSERT_THAT(titles(dumps),
                ElementsAre("java_pid3.hprof", "java_pid2.hprof", "java_error_in_idea.hprof", "java_pid1.hprof"));
    EXPECT_THAT(mapped(dumps, &Finding::recommended), ElementsAre(false, false, false, true));
    EXPECT_THAT(mapped(dumps, &Finding::tier), ElementsAre(Tier::safe, Tier::review, Tier::safe, Tier::safe));
    EXPECT_EQ(dumps[2].note, "From the last week");
}

} // namespace
