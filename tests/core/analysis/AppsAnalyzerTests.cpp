#include "core/analysis/AppsAnalyzer.h"

#include "core/analysis/BundleIDs.h"
#include "platform/base/Path.h"
#include "tests/core/analysis/AnalysisFixture.h"
#include "tests/support/AppBundles.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/OpenWatch.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace AppsAnalyzer;
using namespace std::string_view_literals;

namespace {

AppsReport analyzeHome() {
    return analyze(*scanHome(), true, TemporaryHome::path());
}

const InstalledApp& appAt(const AppsReport& report, const std::string& bundle) {
    const InstalledApp* app =
        firstWhere(report.apps, [&](const InstalledApp& app) { return app.path == TemporaryHome::path(bundle); });
    return app ? *app : throw std::runtime_error("no app at " + bundle);
}

void writeLibrary(const std::vector<std::string>& items) {
    for (const std::string& item : items)
        TemporaryHome::write("Library/" + item, "x");
}

/// The findings' paths, relative to the Library.
std::vector<std::string> items(const std::vector<Finding>& findings) {
    return mapped(findings, [](const Finding& finding) {
        return std::string(Path::relativeTo(finding.paths.at(0), TemporaryHome::path("Library")).value());
    });
}

/// {"CFBundleIdentifier": "com.bin.app"}
constexpr std::string_view binaryPlist = "bplist00\xD1\x01\x02\x5F\x10\x12"
                                         "CFBundleIdentifier"
                                         "\x5B"
                                         "com.bin.app"
                                         "\x08\x0B\x20"
                                         "\0\0\0\0\0\0\x01\x01"
                                         "\0\0\0\0\0\0\0\x03"
                                         "\0\0\0\0\0\0\0\0"
                                         "\0\0\0\0\0\0\0\x2C"sv;

} // namespace

TEST(BundleIDs, AreRecognisedAndTakenApart) {
    EXPECT_TRUE(isBundleIDLike("com.föö.bar-baz_2"));
    for (const char* text : {"Foo", "foo.bar", "com..foo.bar", "com.foo.bar.", "com.foo.b r"})
        EXPECT_FALSE(isBundleIDLike(text)) << text;
    for (const char* text : {"group.ABCDE12345.com.foo", "ABCDE12345.group.com.foo", "group.group.com.foo"})
        EXPECT_EQ(withoutPrefixes(text), "com.foo");
    EXPECT_EQ(withoutPrefixes("abcde12345.com.foo"), "abcde12345.com.foo");
    EXPECT_EQ(displayName("com.foo.widget.agent.plist"), "widget agent");
    EXPECT_EQ(displayName("foo.bar"), "foo.bar");
    EXPECT_FALSE(isLibraryNamespace("org.sparkle-projects.x"));
}

TEST(AppsAnalyzer, TiesLibraryItemsToTheMostSpecificApp) {
    const PretendedAppBundles bundles;
    writeApp("Applications/Foo.app", "com.foo.App");
    writeApp("Applications/Utilities/Agent.app", "com.foo.app.agent");
    TemporaryHome::write(".local/share/applications/com.foo.app.Viewer.desktop",
                         "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n");
    const std::vector<std::string> own{"Application Support/foo",
                                       "Preferences/com.foo.app.plist",
                                       "Caches/com.foo.app.helper",
                                       "Group Containers/group.com.foo.app",
                                       "Group Containers/ABCDE12345.com.foo.app",
                                       "Saved Application State/com.foo.app.savedState"};
    writeLibrary(own);
    writeLibrary({"Containers/Foo", "Caches/com.foo.apple", "Caches/com.foo.app.agent", "Caches/com.foo.app.viewer",
                  "Group Containers/group.com.foo.app.shared"});
    TemporaryHome::writeBytes("Library/Preferences/com.foo.app.plist", MB);

    const AppsReport report = analyzeHome();
    const InstalledApp& foo = appAt(report, "Applications/Foo.app");
    EXPECT_EQ(&foo, &report.apps.front());
    EXPECT_EQ(foo.version, "7");
    EXPECT_TRUE(foo.canRemove);
    EXPECT_THAT(items(foo.data), testing::UnorderedElementsAreArray(own));
    EXPECT_THAT(items(appAt(report, "Applications/Utilities/Agent.app").data), ElementsAre("Caches/com.foo.app.agent"));

    const std::vector<Finding> uninstall = foo.uninstallFindings();
    EXPECT_EQ(uninstall.at(0).id, "app:" + foo.path);
    EXPECT_EQ(uninstall.at(1).id, "appdata:" + TemporaryHome::path("Library/Preferences/com.foo.app.plist"));
    EXPECT_EQ(uninstall.at(1).title, "Settings");
    EXPECT_EQ(uninstall.at(1).explanation, "Data Foo keeps in your Library folder.");
    EXPECT_EQ(totalBytes(uninstall), foo.totalBytes());
}

TEST(AppsAnalyzer, SaysWhoElseUsesAnItem) {
    const PretendedAppBundles bundles;
    writeApp("Applications/Foo.app", "com.foo.app");
    writeApp("Applications/Foo Beta.app", "com.foo.beta");
    writeApp("Applications/Foo Fighter.app", "org.other.fighter");
    writeApp("Applications/Foobar.app", "com.foo.bar");
    writeLibrary({"Application Support/Foo"});
    Finding item = appAt(analyzeHome(), "Applications/Foo.app").data.at(0);
    EXPECT_EQ(item.note, "May also be used by Foo Beta");
    EXPECT_EQ(item.explanation, "Data Foo keeps in your Library folder. Foo Beta may use it too.");

    writeApp("Applications/Old/Foo.app", "com.foo.app");
    item = appAt(analyzeHome(), "Applications/Foo.app").data.at(0);
    EXPECT_EQ(item.explanation, "Data Foo keeps in your Library folder. Foo in ~/Applications/Old uses it too, so "
                                "removing it affects that app as well.");
    EXPECT_THAT(item.sharedWith, ElementsAre("Foo in ~/Applications/Old", "Foo Beta"));
    EXPECT_THAT(item.bundleIDs, ElementsAre("com.foo.app", "com.foo.beta"));

    writeApp("Applications/A.app", "com.foo.app");
    writeApp("Applications/B.app", "com.foo.app");
    EXPECT_EQ(appAt(analyzeHome(), "Applications/Foo.app").data.at(0).note, "Also used by A, B and 1 more");
}

TEST(AppsAnalyzer, AVagueIdentifierClaimsNobodyElsesData) {
    const PretendedAppBundles bundles;
    writeApp("Applications/Empty.app", "");
    writeApp("Applications/Com.app", "com");
    writeApp("Applications/Last.app", "editor");
    writeLibrary({"Caches/.hidden", "Caches/com.acme.editor", "Group Containers/group.com.acme.editor",
                  "Preferences/com.plist"});

    const AppsReport report = analyzeHome();
    EXPECT_EQ(appAt(report, "Applications/Empty.app").bundleID, std::nullopt);
    EXPECT_THAT(appAt(report, "Applications/Empty.app").data, IsEmpty());
    EXPECT_THAT(appAt(report, "Applications/Last.app").data, IsEmpty());
    EXPECT_THAT(items(appAt(report, "Applications/Com.app").data), ElementsAre("Preferences/com.plist"));
}

TEST(AppsAnalyzer, AnUnreadableInfoPlistLeavesTheAppWithoutAnIdentifier) {
    const PretendedAppBundles bundles;
    const auto plist = [](const std::string& app) {
        return TemporaryHome::makeFolder("Applications/" + app + ".app/Contents") + "/Info.plist";
    };
    TemporaryHome::write(plist("Binary"), binaryPlist);
    TemporaryHome::write(plist("Damaged"), binaryPlist.substr(0, 50));
    TemporaryHome::write(plist("Hostile"), hostilePropertyList);
    TemporaryHome::write(plist("Number"), xmlPlist("<key>CFBundleIdentifier</key><integer>1</integer>"));
    // Nested ever deeper behind a '>' in quotes, and behind "<!--->", which leaves a comment open.
    std::string quoted = "<plist>";
    std::string commented = "<plist>";
    for (int depth = 0; depth < 200'000; ++depth) {
        quoted += R"(<array a="/>">)";
        commented += "<array><!---></array>-->";
    }
    TemporaryHome::write(plist("Quoted"), quoted);
    TemporaryHome::write(plist("Commented"), commented);
    writeApp("Applications/Huge.app", "com.huge.app");
    ASSERT_EQ(truncate(plist("Huge").c_str(), 4000 * MB), 0);
    ASSERT_EQ(mkfifo(plist("Fifo").c_str(), 0600), 0);

    const AppsReport report = analyzeHome();
    ASSERT_EQ(report.apps.size(), 8u);
    for (const InstalledApp& app : report.apps)
        EXPECT_EQ(app.bundleID.value_or(""), app.name == "Binary" ? "com.bin.app" : "") << app.name;
    EXPECT_FALSE(appOnDisk(TemporaryHome::path("Applications/Fifo.app"), TemporaryHome::path()));
}

TEST(AppsAnalyzer, AppsOutsideTheTreeAreKnownAndKeepTheirData) {
    const PretendedAppBundles bundles;
    writeApp("Applications/Tools/Near.app", "com.near.app");
    writeApp("Applications/Tools/Deep/Far.app", "com.far.app");
    writeApp("Elsewhere/Linked.app", "com.linked.app");
    TemporaryHome::makeLink("Applications/Link.app", "../Elsewhere/Linked.app");
    TemporaryHome::makeLink("Applications/Broken.app", "nowhere");

    const AppsReport report = analyze(
        *homeTree({{"Library/Caches/com.near.app"}, {"Library/Caches/com.linked.app"}, {"Library/Caches/com.far.app"}}),
        false, TemporaryHome::path());
    EXPECT_THAT(report.apps, IsEmpty());
    EXPECT_THAT(mapped(report.known, &KnownApp::name), testing::IsSupersetOf({"Near", "Linked"}));
    EXPECT_THAT(items(report.leftovers.findings()), ElementsAre("Caches/com.far.app"));

    const AppsReport scanned = analyzeHome();
    EXPECT_THAT(mapped(scanned.apps, &InstalledApp::name), ElementsAre("Near"));
    EXPECT_THAT(scanned.known,
                testing::Contains(KnownApp{TemporaryHome::path("Elsewhere/Linked.app"), "Linked", "com.linked.app"}));
}

TEST(AppsAnalyzer, HereNoBundleOfTheApplicationFoldersIsOpened) {
    const std::vector<std::string> plists{
        TemporaryHome::makeFolder("Applications/Scanned.app/Contents") + "/Info.plist",
        TemporaryHome::makeFolder("Applications/Tools/Near.app/Contents") + "/Info.plist",
        TemporaryHome::makeFolder("Elsewhere/Linked.app/Contents") + "/Info.plist"};
    for (const std::string& plist : plists)
        TemporaryHome::write(plist, hostilePropertyList);
    TemporaryHome::makeLink("Applications/Link.app", "../Elsewhere/Linked.app");
    OpenWatch watch(plists);

    // In the tree, outside it, and behind a link: the names are all there is.
    const AppsReport scanned = analyzeHome();
    const AppsReport outside = analyze(*homeTree({{"Library/Caches/com.near.app"}}), false, TemporaryHome::path());
    EXPECT_EQ(watch.opens(), 0);
    EXPECT_THAT(mapped(scanned.apps, &InstalledApp::bundleID), testing::Each(std::nullopt));
    EXPECT_THAT(outside.known, IsEmpty());
    EXPECT_FALSE(appOnDisk(TemporaryHome::path("Applications/Link.app"), TemporaryHome::path()));
}

TEST(AppLeftovers, AreOnlyWhatNoAppSeemsToUse) {
    const PretendedAppBundles bundles;
    writeApp("Applications/Editor.app", "com.kept.editor");
    TemporaryHome::write(".local/share/applications/org.known.App.desktop",
                         "[Desktop Entry]\nType=Application\nName=App\nExec=app\n");
    const auto tree = homeTree({{"Library/Caches/com.acme.Viewer/a", 10},
                                {"Library/Preferences/com.acme.viewer.plist", 20},
                                {"Library/Containers/org.gone.big/a", 99, daysAgo(1)},
                                {"Library/Caches/com.kept.viewer"},
                                {"Library/Caches/org.known.app.helper"},
                                {"Library/Caches/Acme"},
                                {"Library/Logs/com.acme.logger"},
                                {"Library/Preferences/com.apple.Safari.plist"},
                                {"Library/Preferences/x.com.apple.y.plist"},
                                {"Library/Preferences/systemgroup.a.b.plist"},
                                {"Library/Caches/org.sparkle-project.Sparkle"},
                                {"Library/Caches/org.carthage.CarthageKit"}});

    const FindingGroup leftovers = analyze(*tree, false, TemporaryHome::path()).leftovers;
    ASSERT_THAT(mapped(leftovers.sections, &FindingSection::id),
                ElementsAre("leftover:org.gone.big", "leftover:com.acme.viewer"));
    EXPECT_EQ(leftovers.sections[0].date, daysAgo(1));
    EXPECT_EQ(leftovers.sections[1].title, "Viewer");
    EXPECT_EQ(leftovers.sections[1].subtitle, "com.acme.Viewer · last changed Unknown");
    EXPECT_THAT(titles(leftovers.sections[1].findings), ElementsAre("Settings", "Caches"));

    std::stop_source stop;
    stop.request_stop();
    const AppsReport stopped = analyze(*tree, false, TemporaryHome::path(), stop.get_token());
    EXPECT_THAT(stopped.known, IsEmpty());
    EXPECT_THAT(stopped.leftovers.sections, IsEmpty());
    EXPECT_EQ(stopped.leftovers.id, "leftovers");
}
