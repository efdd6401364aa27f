#include "core/analysis/Ownership.h"

#include "tests/core/analysis/AnalysisFixture.h"

#include <sys/stat.h>

namespace {

const std::vector<KnownApp> known{{"/Applications/Foo.app", "Foo", "com.foo.App"},
                                  {"/Applications/Acme Draw.app", "Acme Draw", "com.acme.draw"}};

} // namespace

TEST(Ownership, KnowsAppsByBundleNameAndWhatAFolderHolds) {
    const auto tree = makeTree(
        "/u",
        {{"Library/Preferences/COM.foo.app.plist"}, {"Library/Caches/Acme/Draw/a"}, {"Library/CloudStorage/Foo/a"}});
    const Ownership ownership({}, {}, known, tree.get(), "/u");

    const std::map<std::string, std::vector<std::string>> owners{{"/Applications/Foo.app/Contents/x", {"com.foo.App"}},
                                                                 {"/Applications", {"com.acme.draw", "com.foo.App"}},
                                                                 {"/u/Library/Logs/foo/x", {"com.foo.App"}},
                                                                 {"/u/Library/Preferences", {"com.foo.App"}},
                                                                 {"/u/Library/Caches/Acme/Draw/a", {"com.acme.draw"}},
                                                                 {"/u/Library/Caches/Acme", {"com.acme.draw"}},
                                                                 {"/u/Library/CloudStorage/Foo", {}},
                                                                 {"/u/Library/CloudStorage", {}},
                                                                 {"/u/Documents/Foo", {}},
                                                                 {"/", {}}};
    for (const auto& [path, ids] : owners)
        EXPECT_THAT(ownership.owner(path).bundleIDs, testing::ElementsAreArray(ids)) << path;
}

TEST(Ownership, TheNearestFirstFindingCoversAPath) {
    const Ownership ownership({{.id = "outer", .paths = {"/u/a"}, .bundleIDs = {"x", "z"}},
                               {.id = "first", .paths = {"/u/a/b"}, .bundleIDs = {"z"}},
                               {.id = "second", .paths = {"/u/a/b"}, .bundleIDs = {"y"}}},
                              {}, {}, nullptr, "/u");
    const Ownership::Owner owner = ownership.owner("/u/a/b/c");
    ASSERT_TRUE(owner.finding);
    EXPECT_EQ(owner.finding->id, "first");
    EXPECT_THAT(owner.bundleIDs, ElementsAre("y", "z", "x"));
    EXPECT_FALSE(ownership.owner("/u").finding);
    EXPECT_FALSE(Ownership().owner("/u/a").finding);
}

TEST(Ownership, ARememberedAnswerPointsIntoTheIndexThatGivesIt) {
    Ownership asked({{.id = "outer", .paths = {"/u/a"}, .bundleIDs = {"x"}}}, {}, {}, nullptr, "/u");
    for (const char* path : {"/u/a/b", "/u/a/b"})
        EXPECT_EQ(asked.owner(path).finding->id, "outer") << path;

    const Ownership copy = asked;
    const Ownership moved = std::move(asked);
    for (const Ownership* index : {&copy, &moved}) {
        const Ownership::Owner owner = index->owner("/u/a/b");
        ASSERT_TRUE(owner.finding);
        EXPECT_EQ(owner.finding->id, "outer");
        EXPECT_THAT(owner.bundleIDs, ElementsAre("x"));
    }
    EXPECT_NE(copy.owner("/u/a/b").finding, moved.owner("/u/a/b").finding);
}

TEST(Ownership, AManualFindingWarnsItsFoldersWhileItsAppOrToolIsThere) {
    const std::string tool = TemporaryHome::write("bin/own-tool");
    ASSERT_EQ(chmod(tool.c_str(), 0700), 0);
    const struct {
        std::vector<std::string> bundleIDs;
        std::optional<std::string> command;
        bool warns;
    } cases[] = {{{}, {}, true},
                 {{"COM.foo.app"}, {}, true},
                 {{"gone"}, "own-tool prune", true},
                 {{"gone"}, "missing-tool prune", false},
                 {{"gone"}, tool, false}};

    // The tool is looked for in the bin folder of the home that the ownership is for.
    const std::string home = TemporaryHome::path();
    for (const auto& row : cases) {
        const Finding manual{
            .paths = {home + "/a/b"}, .tier = Tier::manual, .command = row.command, .bundleIDs = row.bundleIDs};
        const Ownership ownership({manual}, {}, known, nullptr, home);
        EXPECT_EQ(ownership.owner(home).manualInside != nullptr, row.warns) << &row - cases;
        EXPECT_FALSE(ownership.owner(home + "/a/b").manualInside);
    }
}

TEST(Ownership, ABorrowingIndexAnswersAsOneThatKeepsItsFindings) {
    const auto tree = makeTree("/u", {{"Library/Caches/com.foo.App/a"}, {"Library/Caches/Acme/Draw/a"}, {"c/d/e"}});
    const std::vector<Finding> findings{{.id = "first", .paths = {"/u/c"}, .bundleIDs = {"x"}},
                                        {.id = "second", .paths = {"/u/c"}, .bundleIDs = {"y"}},
                                        {.id = "vm", .paths = {"/u/c/d/vm"}, .tier = Tier::manual}};
    const std::vector<InstalledApp> apps{
        {.name = "Foo",
         .bundleID = "com.foo.App",
         .path = "/Applications/Foo.app",
         .data = {{.id = "data", .paths = {"/u/Library/Caches/com.foo.App"}, .tier = Tier::manual}}}};
    const Ownership kept(findings, apps, known, tree.get(), "/u");
    const Ownership borrowed = Ownership::borrowing(mapped(findings, [](const Finding& finding) { return &finding; }),
                                                    apps, known, tree.get(), "/u");

    const auto idOf = [](const Finding* finding) { return finding ? finding->id : "none"; };
    for (const char* path : {"/u/c/d/e", "/u/c", "/u", "/u/Library/Caches/com.foo.App/a", "/u/Library/Caches",
                             "/u/Library/Caches/Acme/Draw", "/Applications/Foo.app/Contents", "/Applications"}) {
        const Ownership::Owner one = kept.owner(path);
        const Ownership::Owner other = borrowed.owner(path);
        EXPECT_THAT(other.bundleIDs, testing::ElementsAreArray(one.bundleIDs)) << path;
        EXPECT_EQ(idOf(other.finding), idOf(one.finding)) << path;
        EXPECT_EQ(idOf(other.manualInside), idOf(one.manualInside)) << path;
    }
    EXPECT_EQ(idOf(borrowed.owner("/u/Library").manualInside), "data");
    EXPECT_EQ(borrowed.owner("/u/c/d/e").finding, &findings[0]);
}
