#include "core/analysis/JunkAnalyzer.h"

#include "core/analysis/AppsAnalyzer.h"
#include "core/analysis/Breakdown.h"
#include "core/analysis/SystemLeftovers.h"
#include "core/findings/DemoData.h"
#include "platform/base/Strings.h"
#include "platform/system/UserFolders.h"
#include "tests/core/analysis/AnalysisFixture.h"
#include "tests/support/AppBundles.h"

#include <sys/stat.h>

using namespace JunkAnalyzer;

namespace {

Report junkOf(const FileTree& tree, const std::string& home = TemporaryHome::path()) {
    const AppsReport apps = AppsAnalyzer::analyze(tree, true, home);
    StringSet leftoverPaths;
    for (const Finding& finding : apps.leftovers.findings())
        leftoverPaths.insert(finding.paths.at(0));
    return analyze(tree, apps.apps, leftoverPaths, now, home);
}

/// One line per group: "logs: Crash reports*, Slack*", where a star marks what is recommended.
std::vector<std::string> outline(const Report& report) {
    return mapped(report.groups, [](const FindingGroup& group) {
        const auto label = [](const Finding& finding) { return finding.title + (finding.recommended ? "*" : ""); };
        return group.id + ": " + Strings::joined(mapped(group.findings(), label), ", ");
    });
}

void writeOld(const std::string& file, std::int64_t bytes, double days) {
    TemporaryHome::writeBytes(file, bytes);
    TemporaryHome::setModified(file, daysAgo(days));
}

} // namespace

TEST(JunkAnalyzer, TheSampleYieldsTheSameInEveryHome) {
    // The last home is real, and holds what would change the result if it were read.
    // An app installed here would keep its data from being a leftover, were the real machine asked.
    TemporaryHome::write(UserFolders::data() + "/applications/com.oldvendor.PhotoMagic.desktop",
                         "[Desktop Entry]\nType=Application\nName=PhotoMagic\nExec=photomagic\n");
    std::optional<SpaceBreakdown> firstBreakdown;
    for (const std::string& home : std::vector<std::string>{"/home/u", "/Users/u", "/root", TemporaryHome::path()}) {
        SCOPED_TRACE(home);
        TemporaryHome::pretendHomeIs(home);
        const FileTree tree = DemoData::tree(home, now);
        EXPECT_THAT(outline(junkOf(tree, home)),
                    ElementsAre("app-caches: Spotify*, Google Chrome*, Slack*",
                                "installers: debian-12.8.0-amd64-DVD-1.iso, docker-desktop-amd64.deb, "
                                "slack-4.41.105-0.1.el8.x86_64.rpm",
                                "downloads: dataset-2022.zip, Obsidian-1.7.7.AppImage",
                                "screenshots: Screencast_2025-05-20_09-12-03.mp4, Screenshot_2025-06-02_16-40-55.png, "
                                "Screenshot_2025-03-14_10-02-11.png",
                                "trash: Empty the Trash"));

        // As on a scan here: apps are their desktop entries, so no bundle is listed, and only the data of the app
        // that has none is left over.
        const AppsReport apps = AppsAnalyzer::analyze(tree, false, home);
        EXPECT_THAT(apps.known, IsEmpty());
        EXPECT_THAT(apps.apps, IsEmpty());
        EXPECT_THAT(mapped(apps.leftovers.sections, &FindingSection::id),
                    ElementsAre("leftover:com.oldvendor.photomagic"));
        EXPECT_THAT(titles(apps.leftovers.findings()), ElementsAre("Flatpak data"));

        const SpaceBreakdown breakdown = Breakdown::compute(tree, {}, home);
        // Nothing is an app folder or mail here.
        EXPECT_EQ(breakdown.sorted().size(), allSpaceCategories.size() - 2);
        EXPECT_FALSE(breakdown.bytes.contains(SpaceCategory::apps) || breakdown.bytes.contains(SpaceCategory::mail));
        EXPECT_EQ(breakdown, firstBreakdown.value_or(breakdown));
        firstBreakdown = breakdown;
    }
}

TEST(JunkAnalyzer, FindsTheJunkOfAMacHomeOnDisk) {
    const PretendedAppBundles bundles;
    writeApp("Applications/Foo.app", "com.foo.app");
    writeOld("Library/Caches/com.foo.app/data", 6 * MB, 1);
    writeOld("Library/Caches/com.gone.app/data", 6 * MB, 1);
    writeOld("Library/Logs/DiagnosticReports/crash", 2 * MB, 1);
    writeOld("Downloads/Foo.dmg", 2 * MB, 21);
    writeOld("Library/Application Support/MobileSync/Backup/1/Manifest.db", MB, 1);
    TemporaryHome::write(
        "Library/Application Support/MobileSync/Backup/1/Info.plist",
        xmlPlist("<key>Device Name</key><string>Ada's phone</string><key>Product Name</key><string>iPhone 15</string>"
                 "<key>Last Backup Date</key><date>" +
                 Dates::iso8601(daysAgo(3)) + "</date>"));
    writeOld("Library/Application Support/MobileSync/Backup/2/Manifest.db", MB / 2, 1);
    ASSERT_EQ(mkfifo(TemporaryHome::path("Library/Application Support/MobileSync/Backup/2/Info.plist").c_str(), 0600),
              0);

    // A device's backups have no place here: they stay silent, and no Info.plist of theirs is read.
    const Report report = junkOf(*scanHome());
    ASSERT_THAT(outline(report), ElementsAre("app-caches: Foo*", "logs: Crash reports*", "installers: Foo.dmg"));
    const std::vector<Finding> findings = report.findings();
    EXPECT_EQ(findings[0].id, "cache:" + TemporaryHome::path("Library/Caches/com.foo.app"));
    EXPECT_EQ(findings[0].subtitle, "~/Library/Caches/com.foo.app");
    EXPECT_EQ(findings[0].explanation, "Cached files Foo recreates when it needs them.");
    EXPECT_EQ(findings[0].iconPath, TemporaryHome::path("Applications/Foo.app"));
    EXPECT_EQ(findings[2].subtitle, "Downloaded 3 weeks ago");
}

TEST(JunkAnalyzer, FindsTheJunkOfALinuxHomeOnDisk) {
    writeOld("Downloads/distro.iso", 2 * MB, 21);
    writeOld("Downloads/talk.mkv", 2 * MB, 200);
    // Running a program doesn't change its date: an executable AppImage is one the user runs.
    writeOld("Downloads/Editor.AppImage", 2 * MB, 200);
    ASSERT_EQ(chmod(TemporaryHome::path("Downloads/Editor.AppImage").c_str(), 0700), 0);
    writeOld("Downloads/Unopened.AppImage", 2 * MB, 200);
    writeOld("library/logs/reading.txt", 2 * MB, 200);
    writeOld("Desktop/Screenshot 1.png", MB, 200);
    writeOld(".local/share/Trash/files/old", MB, 1);
    const auto tree = scanHome();

    const Report report = junkOf(*tree);
    // Two of the same size and age come by path, not in the order of the listing, which differs between file systems.
    ASSERT_THAT(outline(report), ElementsAre("installers: distro.iso", "downloads: Unopened.AppImage, talk.mkv",
                                             "trash: Empty the Trash"));
    const Finding trash = report.findings().back();
    EXPECT_EQ(trash.action, CleanupAction::emptyTrash);
    EXPECT_EQ(trash.subtitle, "1 item");
    EXPECT_EQ(trash.date, std::nullopt);

    const SpaceBreakdown breakdown = Breakdown::compute(*tree, {}, TemporaryHome::path());
    EXPECT_THAT(mapped(breakdown.sorted(), &SpaceBreakdown::Share::category),
                ElementsAre(SpaceCategory::documents, SpaceCategory::otherFiles, SpaceCategory::trash));
}

TEST(JunkAnalyzer, TitlesACacheNamedAfterAProgramByItsAppsDesktopEntry) {
    const std::string editor = TemporaryHome::write("bin/mousepad", "#!/bin/sh\n");
    ASSERT_EQ(chmod(editor.c_str(), 0700), 0);
    TemporaryHome::write(".local/share/applications/org.xfce.mousepad.desktop",
                         "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=" + editor + " %U\n");
    writeOld(".cache/mousepad/session", 6 * MB, 1);

    const Report report = junkOf(*scanHome());
    ASSERT_THAT(outline(report), ElementsAre("app-caches: Mousepad*"));
    const Finding cache = report.findings().front();
    EXPECT_EQ(cache.explanation, "Cached files Mousepad recreates when it needs them.");
    EXPECT_EQ(cache.iconPath, TemporaryHome::path(".local/share/applications/org.xfce.mousepad.desktop"));
}

TEST(JunkAnalyzer, LooksForScreenshotsWhereTheToolSavesThem) {
    const std::string home = TemporaryHome::path();
    const std::vector<std::pair<std::optional<std::string>, std::string>> folders{
        {"~/Pictures/Shots", home + "/Pictures/Shots"},
        {"~", home},
        {"/srv/shots", "/srv/shots"},
        {std::nullopt, home + "/Desktop"}};
    for (const auto& [setting, folder] : folders)
        EXPECT_EQ(screenshotFolder(*homeTree({}), TemporaryHome::path(), [&] { return setting; }), folder);

    // Whatever this computer's setting says, the sample's screenshots lie on its own Desktop.
    const auto realSetting = [] {
        ADD_FAILURE() << "the sample asked for the real setting";
        return std::optional<std::string>("/srv/shots");
    };
    EXPECT_EQ(screenshotFolder(DemoData::tree(home, now), home, realSetting), home + "/Desktop");
}

TEST(JunkAnalyzer, TiesCachesToAppsAndVendors) {
    std::vector<TreeItem> items{{"Library/Caches/org.small.app/a", 5 * MB - 1},
                                {"Library/Caches/org.plain.file", 9 * MB}};
    for (const char* folder : {"com.foo.app.ShipIt", "org.gone.Tool.ShipIt", "FOO", "Mozilla", "Google/Chrome",
                               "Google/Drive", "Google/AndroidStudio2024", "Com.Apple.Music", "Homebrew", "Unheard of"})
        items.push_back({fmt::format("Library/Caches/{}/a", folder), 5 * MB});
    const std::vector<Owner> outside{{"/G.app", "G", "com.google.drivefs"}};

    const auto found = appCaches(*homeTree(items), {{.name = "Foo", .bundleID = "com.foo.App", .path = "/Foo.app"}}, {},
                                 TemporaryHome::path(), outside);
    const auto line = [](const Finding& finding) {
        return fmt::format("{} [{}] {}", finding.title, Strings::joined(finding.bundleIDs, " "),
                           finding.recommended ? *finding.iconPath : *finding.note);
    };
    EXPECT_THAT(
        mapped(found, line),
        ElementsAre("Foo update downloads [com.foo.App] /Foo.app", "Tool ShipIt [org.gone.Tool.ShipIt] No matching app",
                    "FOO [com.foo.App] /Foo.app", "Mozilla [org.mozilla.firefox] No matching app",
                    "Google Chrome [com.google.Chrome] No matching app", "Google Drive [com.google.drivefs] /G.app"));
}

TEST(JunkAnalyzer, KeepsToItsSizeAndAgeLimits) {
    const auto tree = homeTree({{"Library/Logs/big.log", MB},
                                {"Library/Logs/small.log", MB - 1},
                                {"Library/Logs/JetBrains/a", MB},
                                {"Library/Logs/partial/a", MB},
                                {.path = "Library/Logs/partial/locked/", .flags = NodeFlags::unreadable},
                                {"Downloads/old.DMG", MB, daysAgo(14) - 1},
                                {"Downloads/recent.dmg", MB, daysAgo(14)},
                                {"Downloads/folder.dmg/a", MB, daysAgo(180)},
                                {"Downloads/undated", MB},
                                {"Downloads/.hidden", MB},
                                {"Downloads/small", MB - 1},
                                {"Library/Application Support/MobileSync/Backup/empty/"},
                                {"Library/Application Support/MobileSync/Backup/file", MB},
                                {"Library/iTunes/iPad Software Updates/a", MB},
                                {"Library/iTunes/iPod Software Updates/a", MB - 1},
                                {"Music/iTunes/iTunes Media/Mobile Applications/a", 2 * MB},
                                {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads/a", MB - 1},
                                {"Library/Messages/Attachments/a", 50 * MB},
                                {".local/share/Trash/files/"}});

    const Report report = junkOf(*tree);
    EXPECT_THAT(outline(report), ElementsAre("logs: big.log*, partial", "installers: old.DMG", "downloads: undated",
                                             "devices: Old iOS apps from iTunes, iPad software updates",
                                             "messages: Messages attachments"));
    EXPECT_FALSE(report.findings().back().isSelectable());
}

TEST(SystemLeftovers, ListsFixedPlacesThatAreLargeOrUnreadable) {
    const auto tree = makeTree("/", {{"/cores/a", 10 * MB},
                                     {"/Library/Updates/a", 50 * MB - 1},
                                     {"/Users/Shared/Relocated Items/a", MB},
                                     {.path = "/Users/Deleted Users/", .flags = NodeFlags::unreadable},
                                     {"/Applications/Install macOS X.app/"},
                                     {"/Applications/install macos.app/"}});
    tree->isDemo = true;

    const std::vector<Finding> found = SystemLeftovers::findings(*tree);
    ASSERT_THAT(mapped(found, &Finding::id),
                ElementsAre("macos-installer:/Applications/Install macOS X.app", "system:deleted-users",
                            "system:Relocated Items", "system:cores"));
    EXPECT_THAT(mapped(found, &Finding::allowsSelection), ElementsAre(true, false, false, false));
    EXPECT_EQ(found[1].note, "Size unknown");
}

TEST(SystemLeftovers, CountsSnapshotsAndDatesThemByTheNewest) {
    const std::vector<Date> dates = SystemLeftovers::snapshotDates(
        "Snapshots for disk /:\ncom.apple.TimeMachine.2025-03-02-101500.local\n"
        "com.apple.TimeMachine.garbled.local\ncom.apple.TimeMachine.2025-03-01-093000.local\n");
    const std::vector<Finding> found = SystemLeftovers::findings({.installDataBytes = 0, .snapshots = dates});

    ASSERT_THAT(mapped(found, &Finding::id), ElementsAre("system:install-data", "system:tm-snapshots"));
    EXPECT_EQ(found[1].subtitle, "3 snapshots");
    EXPECT_EQ(Dates::localText(*found[1].date, "%F %T"), "2025-03-02 10:15:00");
}
