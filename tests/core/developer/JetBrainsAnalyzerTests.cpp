#include "core/developer/InstalledIDEs.h"
#include "core/developer/JetBrainsAnalyzer.h"
#include "tests/core/developer/Fixtures.h"
#include "tests/support/AppBundles.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/OpenWatch.h"

#include <sys/stat.h>

using TemporaryHome::write;

namespace {

const std::string caches = "Library/Caches/JetBrains/";
const std::string productInfo = "/Contents/Resources/product-info.json";

JetBrainsAnalyzer::Results analyze(std::vector<TreeItem> items = {}) {
    for (const std::string kind : {"Caches", "Logs", "Application Support"})
        for (const char* version : {"2023.3", "2024.1"})
            items.push_back({"Library/" + kind + "/JetBrains/GoLand" + version + "/data", 5 * megabyte});
    const auto tree = homeTree(items);
    return JetBrainsAnalyzer::analyze(*tree, TemporaryHome::path(), {TemporaryHome::path("Applications")},
                                      MarkerFiles(*tree));
}

TEST(JetBrains, OldCachesAndLogsAreRecommendedButSettingsAreNot) {
    const auto [old, current] = analyze({{caches + "Toolbox/x", 9 * megabyte},
                                         {caches + "GoLand2022.1/x", 5 * megabyte - 1},
                                         {"Library/Caches/Google/Chrome2024.1/x", 9 * megabyte},
                                         {"Library/Caches/Google/AndroidStudio2021.1/x", 9 * megabyte}});
    ASSERT_EQ(old.size(), 1U);
    EXPECT_EQ(old[0].title, "GoLand (older versions)");
    EXPECT_THAT(titles(old[0].findings),
                ElementsAre("GoLand2023.3 caches", "GoLand2023.3 logs", "GoLand2023.3 settings & plugins"));
    EXPECT_THAT(mapped(old[0].findings, &Finding::recommended), ElementsAre(true, true, false));
    EXPECT_EQ(old[0].findings[0].note, "Replaced by 2024.1");
    EXPECT_THAT(old[0].findings[0].bundleIDs, ElementsAre("com.jetbrains.goland"));
    EXPECT_THAT(titles(current), ElementsAre("AndroidStudio2021.1 caches", "GoLand2024.1 caches"));
    EXPECT_THAT(mapped(current, &Finding::recommended), testing::Each(false));
}

TEST(JetBrains, LocalHistoryIsNeverOffered) {
    const auto results = analyze({{caches + "GoLand2023.3/localhistory/changes", 9 * megabyte},
                                  {caches + "GoLand2022.1/LocalHistory/changes", 9 * megabyte}});
    ASSERT_EQ(results.old.at(0).findings.size(), 3U);
    const Finding finding = titled(results.old[0].findings, "GoLand2023.3 caches");
    EXPECT_THAT(finding.paths, ElementsAre(TemporaryHome::path(caches + "GoLand2023.3/data")));
    EXPECT_EQ(finding.bytes, 5 * megabyte);
    EXPECT_THAT(finding.explanation, Optional(EndsWith("is kept.")));
}

TEST(JetBrains, AReleaseIsNotReplacedByItsOwnPrerelease) {
    const auto results =
        analyze({{caches + "GoLand2024.1-beta/x", 5 * megabyte}, {caches + "GoLand2024.1.0/x", 5 * megabyte}});
    EXPECT_THAT(titles(results.current), UnorderedElementsAre("GoLand2024.1 caches", "GoLand2024.1.0 caches"));
}

TEST(JetBrains, AnInstalledOlderVersionKeepsItsFolders) {
    write("Tools/GoLand.app" + productInfo, R"({"dataDirectoryName": "goland2023.3"})");
    const auto [old, current] = analyze({{"Tools/GoLand.app" + productInfo}});
    EXPECT_THAT(old, IsEmpty());
    EXPECT_EQ(titled(current, "GoLand2023.3 caches").note, "Installed");
}

TEST(JetBrains, FindsAppsOnDiskByAnyOfTheirDescriptions) {
    const PretendedAppBundles bundles;
    write("Applications/Vendor/A.app" + productInfo, "[]");
    writeInfo("Applications/Vendor/A.app",
              "<key>JVMOptions</key><dict><key>Properties</key><dict><key>idea.paths.selector</"
              "key><string>Rider2022.2</string></dict></dict>");
    writeInfo("elsewhere/B", "<key>CFBundleIdentifier</key><string>com.jetbrains.pycharm-EAP</"
                             "string><key>CFBundleShortVersionString</key><string>2024.1.4</string>");
    TemporaryHome::makeFolder("elsewhere/B/Contents/Resources");
    ASSERT_EQ(mkfifo(TemporaryHome::path("elsewhere/B" + productInfo).c_str(), 0600), 0);
    TemporaryHome::makeLink("Applications/B.app", "../elsewhere/B");
    TemporaryHome::makeLink("Applications/Gone.app", "nowhere");
    write("Applications/Too/Deep/C.app" + productInfo, R"({"dataDirectoryName": "CLion2020.1"})");

    const auto tree = homeTree({});
    const auto installed = JetBrainsAnalyzer::installedIDEs(*tree, {TemporaryHome::path("Applications")},
                                                            TemporaryHome::path(), MarkerFiles(*tree));
    EXPECT_TRUE(installed.complete);
    EXPECT_THAT(installed.folders, ElementsAre(testing::Pair("pycharm2024.1", ElementsAre("com.jetbrains.pycharm-EAP")),
                                               testing::Pair("rider2022.2", IsEmpty())));
}

TEST(JetBrains, HereAnIDEsBundleIsKnownByItsProductInfoAlone) {
    write("Applications/A.app" + productInfo, R"({"dataDirectoryName": "GoLand2023.3"})");
    write("Applications/B.app" + productInfo, "[]");
    const std::vector<std::string> plists{TemporaryHome::path("Applications/A.app/Contents/Info.plist"),
                                          TemporaryHome::path("Applications/B.app/Contents/Info.plist")};
    write(plists[0], hostilePropertyList);
    writeInfo("Applications/B.app", "<key>CFBundleIdentifier</key><string>com.jetbrains.rider</string>"
                                    "<key>CFBundleShortVersionString</key><string>2024.1</string>");
    OpenWatch watch(plists);

    const auto tree = homeTree({{"Applications/A.app" + productInfo}});
    const auto installed = JetBrainsAnalyzer::installedIDEs(*tree, {TemporaryHome::path("Applications")},
                                                            TemporaryHome::path(), MarkerFiles(*tree));
    EXPECT_EQ(watch.opens(), 0);
    EXPECT_THAT(installed.folders, ElementsAre(testing::Pair("goland2023.3", IsEmpty())));
}

TEST(JetBrains, NothingIsRecommendedWhileAnAppMayBeHidden) {
    const auto expectDoubt = [](const JetBrainsAnalyzer::Results& results) {
        const std::vector<Finding>& findings = results.old.at(0).findings;
        EXPECT_THAT(mapped(findings, &Finding::note),
                    ElementsAre("May still be installed", "May still be installed", "Replaced by 2024.1"));
        EXPECT_THAT(mapped(findings, &Finding::tier), testing::Each(Tier::review));
        EXPECT_THAT(mapped(findings, &Finding::recommended), testing::Each(false));
    };
    expectDoubt(analyze({{"Library/Application Support/JetBrains/Toolbox/apps/", 0, 0, NodeFlags::excluded}}));
    TemporaryHome::makeLink("Applications/Loop.app", "Loop.app");
    expectDoubt(analyze());
}

TEST(JetBrains, AnIDEUnpackedHereKeepsTheFoldersOfItsVersion) {
    // Here the logs lie among the caches, and the settings and the plugins in two folders. The cache folder that the
    // tests set lies beside the home.
    std::vector<TreeItem> items;
    for (const std::string version : {"2023.3", "2024.1"}) {
        items.push_back({"cache/JetBrains/PyCharmCE" + version + "/index", 5 * megabyte});
        items.push_back({"cache/JetBrains/PyCharmCE" + version + "/log/idea.log", 5 * megabyte});
        items.push_back({"home/u/.config/JetBrains/PyCharmCE" + version + "/options", 5 * megabyte});
        items.push_back({"home/u/.local/share/JetBrains/PyCharmCE" + version + "/plugins", 5 * megabyte});
    }
    const auto analyzeAll = [&] {
        const auto tree = makeTree(TemporaryHome::scratch(), items);
        return JetBrainsAnalyzer::analyze(*tree, TemporaryHome::path(), {}, MarkerFiles(*tree));
    };
    const auto before = analyzeAll();
    ASSERT_EQ(before.old.size(), 1U);
    EXPECT_THAT(titles(before.old[0].findings),
                UnorderedElementsAre("PyCharmCE2023.3 caches", "PyCharmCE2023.3 settings & plugins",
                                     "PyCharmCE2023.3 settings & plugins"));
    EXPECT_THAT(mapped(before.old[0].findings, &Finding::paths),
                UnorderedElementsAre(ElementsAre(TemporaryHome::scratch("cache/JetBrains/PyCharmCE2023.3")),
                                     ElementsAre(TemporaryHome::path(".config/JetBrains/PyCharmCE2023.3")),
                                     ElementsAre(TemporaryHome::path(".local/share/JetBrains/PyCharmCE2023.3"))));
    ASSERT_THAT(titles(before.current), ElementsAre("PyCharmCE2024.1 caches"));
    EXPECT_EQ(before.current[0].bytes, 10 * megabyte);

    // Toolbox's copy of the older version, known by its product-info.json, keeps that version's folders in use.
    const std::string app = "home/u/.local/share/JetBrains/Toolbox/apps/pycharm-community/product-info.json";
    write(TemporaryHome::scratch(app), R"({"dataDirectoryName": "PyCharmCE2023.3"})");
    items.push_back({app, 1});
    const auto after = analyzeAll();
    EXPECT_THAT(after.old, IsEmpty());
    EXPECT_EQ(titled(after.current, "PyCharmCE2023.3 caches").note, "Installed");
}

} // namespace
