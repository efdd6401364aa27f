#include "core/developer/ReleaseOutputs.h"
#include "tests/core/developer/Fixtures.h"

namespace {

ReleaseOutputs search(const std::vector<TreeItem>& items, ReleaseOutputs::Limits limits = {}) {
    return ReleaseOutputs::find(*makeTree("/p/build", items), FileTree::root, limits);
}

TEST(ReleaseOutputs, CountsOnlyWhatANewBuildWouldNotBringBack) {
    for (const char* path :
         {"release/Tool.APP/inner.app/x", "apk/release/a.apk", "flutter-apk/app-release.apk", "flutter-apk/.apk",
          "debug/a.xcarchive/x", "debug/Tool.app/a.ipa", "debug/native-debug-symbols.zip", "Mapping.txt",
          "x/r8_proguard_map.txt", "a.dSYM/x", "tool.AppImage", ".deb", "x/resources/a.exe"})
        EXPECT_EQ(search({{path}}).count, 1U) << path;
    for (const char* path :
         {"debug/deps/Tool.app/x", "apk/freeDebug/a.apk", "flutter-apk/app-arm64-v8a-debug.apk",
          "flutter-apk/debug.apk", "folder.apk/x", "debug/a.dSYM/a.ipa", "Checkouts/a.ipa", "node_modules/a.exe",
          "resources/a.exe", "intermediates/assets/a.dmg", "my-mapping.txt", "pk", "e"})
        EXPECT_EQ(search({{path}}), ReleaseOutputs()) << path;
}

TEST(ReleaseOutputs, RecognisesDebugBuildFolders) {
    for (const char* name : {"DEBUG", "freeDebug", "stagingDebugUnitTest", "debugAndroidTest", "Debug-iphonesimulator",
                             "cmake-build-debug"})
        EXPECT_TRUE(ReleaseOutputs::isDebugBuildFolder(name)) << name;
    for (const char* name : {"", "UnitTest", "freeRelease", "debug-", "debug-myDebug", "XDebug", "freedebug"})
        EXPECT_FALSE(ReleaseOutputs::isDebugBuildFolder(name)) << name;
}

TEST(ReleaseOutputs, NamesOneOfEachKindInTheOrderOfKinds) {
    const auto caveat = search({{"a.apk"}, {"b.apk"}, {"c.aab"}}).caveat("Build", "All.", "Rest.");
    EXPECT_THAT(caveat.value().explanation, StartsWith("Build with release builds in it: c.aab, a.apk and 1 more. "));
}

TEST(ReleaseOutputs, AdmitsWhatItDidNotSee) {
    const std::vector<TreeItem> items{{"a/b/c.ipa"}};
    EXPECT_TRUE(search(items, {.entries = 3, .depth = 3}).complete);
    EXPECT_EQ(search(items, {.entries = 2}), ReleaseOutputs{.complete = false});
    EXPECT_EQ(search(items, {.depth = 2}).caveat("Build", "All.", "Rest.").value().note, "Not fully checked");
    EXPECT_FALSE(ReleaseOutputs::find(*makeTree("/b", items), FileTree::root, {}, stopped()).complete);
    EXPECT_THAT(search({{"a.ipa"}, {"locked/", 0, 0, NodeFlags::unreadable}})
                    .caveat("Build", "All.", "Rest.")
                    .value()
                    .explanation,
                EndsWith("so there may be more. Rest."));
}

} // namespace
