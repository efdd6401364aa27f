// The places where a Linux home keeps what the analyses look for, beside those of a Mac.

#include "core/analysis/AppsAnalyzer.h"
#include "core/analysis/Breakdown.h"
#include "core/analysis/FileKind.h"
#include "core/analysis/JunkAnalyzer.h"
#include "core/developer/DeveloperAnalyzer.h"
#include "core/developer/DeveloperCatalog.h"
#include "core/scan/Place.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/UserFolders.h"
#include "platform/system/UserPlaces.h"
#include "tests/core/analysis/AnalysisFixture.h"
#include "tests/support/AppBundles.h"
#include "tests/support/XSession.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

/// A place of a catalog row on each system. "$CACHE" is the cache folder that XDG_CACHE_HOME names, which the tests
/// put outside the home.
struct RowPlace {
    std::string_view row;
    std::string_view here;
    std::string_view mac;
};

constexpr RowPlace rowPlaces[] = {
    {"yarn", "$CACHE/yarn", "~/Library/Caches/Yarn"},
    {"pnpm", "~/.local/share/pnpm/store", "~/Library/pnpm/store"},
    {"pip", "$CACHE/pip", "~/Library/Caches/pip"},
    {"pipenv", "$CACHE/pipenv", "~/Library/Caches/pipenv"},
    {"poetry", "$CACHE/pypoetry/cache", "~/Library/Caches/pypoetry/cache"},
    {"poetry", "$CACHE/pypoetry/artifacts", "~/Library/Caches/pypoetry/artifacts"},
    {"poetry-envs", "$CACHE/pypoetry/virtualenvs/shop-Ab12-py3.11", "~/Library/Caches/pypoetry/virtualenvs/old-py3.9"},
    {"homebrew", "$CACHE/Homebrew", "~/Library/Caches/Homebrew"},
    {"go-build", "$CACHE/go-build", "~/Library/Caches/go-build"},
    {"ivy", "$CACHE/coursier", "~/Library/Caches/Coursier"},
    {"swiftpm", "$CACHE/org.swift.swiftpm", "~/Library/Caches/org.swift.swiftpm"},
    {"composer", "$CACHE/composer", "~/Library/Caches/composer"},
    {"deno", "$CACHE/deno", "~/Library/Caches/deno"},
    {"node-gyp", "$CACHE/node-gyp", "~/Library/Caches/node-gyp"},
    {"typescript", "$CACHE/typescript", "~/Library/Caches/typescript"},
    {"playwright", "$CACHE/ms-playwright", "~/Library/Caches/ms-playwright"},
    {"cypress", "$CACHE/Cypress", "~/Library/Caches/Cypress"},
    {"electron", "$CACHE/electron", "~/Library/Caches/electron"},
    {"electron", "$CACHE/electron-builder", "~/Library/Caches/electron-builder"},
    {"ccache", "$CACHE/ccache", "~/Library/Caches/ccache"},
    {"ccache", "~/.ccache", "~/Library/Caches/ccache"},
    {"ccache", "$CACHE/sccache", "~/Library/Caches/Mozilla.sccache"},
    {"uv", "$CACHE/uv", "~/.cache/uv"},
    {"huggingface", "$CACHE/huggingface/hub/models--org--model", "~/.cache/huggingface/hub/models--org--other"},
    {"vscode-cache", "~/.config/Code/CachedData", "~/Library/Application Support/Code/CachedData"},
    {"vscode-workspaces", "~/.config/Code/User/workspaceStorage",
     "~/Library/Application Support/Code/User/workspaceStorage"},
    {"cursor-cache", "~/.config/Cursor/GPUCache", "~/Library/Application Support/Cursor/GPUCache"},
    {"cursor-workspaces", "~/.config/Cursor/User/workspaceStorage",
     "~/Library/Application Support/Cursor/User/workspaceStorage"},
    {"docker", "~/.docker/desktop/vms/0/data/Docker.raw",
     "~/Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw"},
};

/// Places of the version and IDE analyses, and the kind of finding each makes.
struct VersionPlace {
    std::string_view here;
    std::string_view mac;
    std::string_view idPrefix;
};

constexpr VersionPlace versionPlaces[] = {
    {"~/.local/share/fnm/node-versions/v18.1.0", "~/Library/Application Support/fnm/node-versions/v16.1.0", "version:"},
    {"~/.jdks/temurin-17.0.9", "~/Library/Java/JavaVirtualMachines/temurin-11.0.2.jdk", "version:"},
    {"~/Android/Sdk/build-tools/33.0.0", "~/Library/Android/sdk/build-tools/32.0.0", "version:"},
    {"$CACHE/JetBrains/IntelliJIdea2023.3", "~/Library/Caches/JetBrains/IntelliJIdea2023.2", "jetbrains-old:"},
    {"~/.config/JetBrains/IntelliJIdea2023.3", "~/Library/Application Support/JetBrains/IntelliJIdea2023.2",
     "jetbrains-old:"},
    {"$CACHE/Google/AndroidStudio2023.3", "~/Library/Caches/Google/AndroidStudio2023.2", "jetbrains-old:"},
};

/// The newest of each family, which keeps the older ones above from being the newest.
constexpr std::string_view newestVersions[] = {
    "~/.local/share/fnm/node-versions/v20.1.0", "~/.jdks/temurin-21.0.1",
    "~/Android/Sdk/build-tools/34.0.0",         "$CACHE/JetBrains/IntelliJIdea2024.1",
    "$CACHE/Google/AndroidStudio2024.1",
};

std::string absolute(std::string_view place) {
    if (const auto rest = Strings::afterPrefix(place, "$CACHE"))
        return std::getenv("XDG_CACHE_HOME") + std::string(*rest);
    return TemporaryHome::path(Strings::afterPrefix(place, "~/").value_or(place));
}

/// Fills a place with more than any floor asks for: a file where the place is one, else a file inside it.
void fill(std::string_view place) {
    const std::string path = absolute(place);
    TemporaryHome::writeBytes(path.ends_with(".raw") ? path : path + "/blob", 6 * MB);
    TemporaryHome::setModified(path, daysAgo(400));
}

const CatalogEntry& catalogRow(std::string_view id) {
    return *firstWhere(DeveloperCatalog::entries(), [&](const CatalogEntry& entry) { return entry.id == id; });
}

struct Analyses {
    std::shared_ptr<const FileTree> tree;
    Report developer;
    Report junk;
    AppsReport apps;

    /// Every finding of the three reports.
    std::vector<Finding> findings() const {
        std::vector<Finding> all = developer.findings();
        appendAll(all, junk.findings());
        for (const FindingSection& section : apps.leftovers.sections)
            appendAll(all, section.findings);
        return all;
    }
};

/// Scans the home together with the cache folder beside it.
Analyses analyzeAll() {
    Analyses result{.tree = DiskScanner(ScanTarget::folder(TemporaryHome::scratch()), Home::path()).run().value()};
    result.developer =
        DeveloperAnalyzer::analyze(*result.tree, {.inactiveAfterDays = 90,
                                                  .now = now,
                                                  .home = TemporaryHome::path(),
                                                  .appFolders = {{TemporaryHome::path("Applications")}}});
    result.apps = AppsAnalyzer::analyze(*result.tree, false, TemporaryHome::path());
    StringSet leftoverPaths;
    for (const FindingSection& section : result.apps.leftovers.sections)
        for (const Finding& finding : section.findings)
            leftoverPaths.insert(finding.paths.begin(), finding.paths.end());
    result.junk = JunkAnalyzer::analyze(*result.tree, result.apps.apps, leftoverPaths, now, TemporaryHome::path());
    return result;
}

const Finding* holding(const std::vector<Finding>& findings, const std::string& path) {
    return firstWhere(findings, [&](const Finding& finding) { return contains(finding.paths, path); });
}

void expectNothingCountedTwice(const std::vector<Finding>& findings) {
    std::vector<std::string> paths;
    for (const Finding& finding : findings)
        appendAll(paths, finding.paths);
    for (const std::string& path : paths)
        EXPECT_EQ(
            std::ranges::count_if(paths, [&](const std::string& other) { return Path::isAtOrInside(other, path); }), 1)
            << path << " is counted twice";
}

void expectFoundAsItsRow(const std::vector<Finding>& findings, const RowPlace& place, std::string_view where) {
    const CatalogEntry& row = catalogRow(place.row);
    const std::string path = absolute(where);
    const Finding* finding = holding(findings, path);
    ASSERT_TRUE(finding) << row.id << " doesn't find " << path;
    const bool isChild = std::ranges::any_of(row.paths, [](const std::string& each) { return each.ends_with("/*"); });
    EXPECT_EQ(finding->id, isChild ? fmt::format("{}:{}", row.id, path) : std::string(row.id));
    if (!isChild) {
        EXPECT_EQ(finding->title, row.title);
    }
    EXPECT_EQ(finding->tier, row.tier) << row.id;
    EXPECT_EQ(finding->command, row.command) << row.id;
    EXPECT_EQ(finding->explanation, row.explanation) << row.id;
}

TEST(PlacesHere, EveryRowFindsItsPlaceHereAndStillItsMacPlace) {
    const PretendedAppBundles bundles;
    for (const RowPlace& place : rowPlaces)
        fill(place.here);
    for (const VersionPlace& place : versionPlaces)
        fill(place.here);
    for (const std::string_view place : newestVersions)
        fill(place);

    const Analyses here = analyzeAll();
    const std::vector<Finding> found = here.findings();
    for (const RowPlace& place : rowPlaces)
        expectFoundAsItsRow(found, place, place.here);
    for (const VersionPlace& place : versionPlaces) {
        const Finding* finding = holding(found, absolute(place.here));
        ASSERT_TRUE(finding) << place.here;
        EXPECT_TRUE(finding->id.starts_with(place.idPrefix)) << finding->id;
    }
    expectNothingCountedTwice(found);
    // The cache folder is no app's cache for what the developer rows claim.
    EXPECT_THAT(titles(here.junk.findings()), IsEmpty());

    for (const RowPlace& place : rowPlaces)
        fill(place.mac);
    for (const VersionPlace& place : versionPlaces)
        fill(place.mac);
    // Docker's data on a Mac is its app's.
    writeApp("Applications/Docker.app", "com.docker.docker");
    const std::vector<Finding> both = analyzeAll().findings();
    for (const RowPlace& place : rowPlaces) {
        expectFoundAsItsRow(both, place, place.here);
        expectFoundAsItsRow(both, place, place.mac);
    }
    for (const VersionPlace& place : versionPlaces)
        EXPECT_TRUE(holding(both, absolute(place.mac))) << place.mac;
    expectNothingCountedTwice(both);
}

TEST(PlacesHere, TheTableTranslatesEachPlaceOnce) {
    const std::string home = TemporaryHome::path();
    const std::string cache = std::getenv("XDG_CACHE_HOME");
    // Where the variable points first, then where programs started without it write.
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"~/Library/Caches/pip", {cache + "/pip", home + "/.cache/pip"}},
        {"~/Library/Caches/pypoetry/virtualenvs/*",
         {cache + "/pypoetry/virtualenvs/*", home + "/.cache/pypoetry/virtualenvs/*"}},
        {"~/Library/Caches", {cache, home + "/.cache"}},
        {"~/.cache/uv", {cache + "/uv", home + "/.cache/uv"}},
        {"~/Library/Application Support/JetBrains/Toolbox/apps", {home + "/.local/share/JetBrains/Toolbox/apps"}},
        {"~/Library/Application Support", {home + "/.config", home + "/.local/share"}},
        {"~/Movies", {home + "/Videos"}},
        {"~/Library/Containers/com.example.Player",
         {home + "/.var/app/com.example.Player", home + "/snap/com.example.Player"}},
        // What only a Mac has stays silent.
        {"~/Library/Caches/CocoaPods", {}},
        {"~/Library/Caches/org.carthage.CarthageKit", {}},
        {"~/Library/Developer/Xcode/DerivedData/*", {}},
        {"~/Library/Application Support/MobileSync/Backup", {}},
        {"~/Library/Mail", {}},
        {"~/Library/Messages/Attachments", {}},
        {"~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads", {}},
        {"~/Music/iTunes/iTunes Media/Mobile Applications", {}},
        {"~/Library/Mobile Documents/com~apple~CloudDocs", {}},
        {"~/Library/Group Containers/group.com.example", {}},
        // A place no row holds.
        {"~/Library/Caches/com.example.app", {}},
    };
    for (const auto& [place, expected] : cases)
        EXPECT_EQ(UserPlaces::counterparts(place, home), expected) << place;

    // Settings and data that a variable moves are looked for there.
    setenv("XDG_CONFIG_HOME", TemporaryHome::scratch("settings").c_str(), 1);
    setenv("XDG_DATA_HOME", TemporaryHome::scratch("data").c_str(), 1);
    UserFolders::reload();
    EXPECT_THAT(UserPlaces::counterparts("~/Library/Application Support/Code/User/workspaceStorage", home),
                ElementsAre(TemporaryHome::scratch("settings/Code/User/workspaceStorage"),
                            home + "/.config/Code/User/workspaceStorage"));
    EXPECT_THAT(
        UserPlaces::counterparts("~/.local/share/fnm/node-versions", home),
        ElementsAre(TemporaryHome::scratch("data/fnm/node-versions"), home + "/.local/share/fnm/node-versions"));
    EXPECT_THAT(UserPlaces::counterparts("~/Library/Application Support/JetBrains", home),
                ElementsAre(TemporaryHome::scratch("settings/JetBrains"), home + "/.config/JetBrains",
                            TemporaryHome::scratch("data/JetBrains"), home + "/.local/share/JetBrains"));

    // Another user's home gets the defaults, whatever this process's variables say.
    EXPECT_THAT(UserPlaces::counterparts("~/Library/Caches/pip", "/home/other"), ElementsAre("/home/other/.cache/pip"));
    for (const UserPlaces::Row& row : UserPlaces::rows())
        EXPECT_EQ(std::ranges::count(UserPlaces::rows(), row.mac, &UserPlaces::Row::mac), 1) << row.mac;
}

TEST(PlacesHere, TheUserFoldersAreThoseOfUserDirs) {
    TemporaryHome::write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                   "XDG_DESKTOP_DIR=\"$HOME\"\n"
                                                   "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"
                                                   "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    TemporaryHome::writeBytes("Filme/talk.mkv", 3 * MB);
    TemporaryHome::writeBytes("Téléchargements/tool_1.2_amd64.deb", 2 * MB);
    TemporaryHome::writeBytes("Téléchargements/tool-1.2.x86_64.rpm", 2 * MB);
    TemporaryHome::writeBytes("Téléchargements/notes.txt", 2 * MB);
    TemporaryHome::setModified("Téléchargements", daysAgo(200));
    const auto tree = scanHome();

    const Report junk = JunkAnalyzer::analyze(*tree, {}, {}, now, TemporaryHome::path());
    EXPECT_THAT(titles(junk.findings()),
                UnorderedElementsAre("tool_1.2_amd64.deb", "tool-1.2.x86_64.rpm", "notes.txt"));
    EXPECT_EQ(junk.groups.at(0).id, "installers");
    EXPECT_THAT(titles(junk.groups.at(0).sections.at(0).findings),
                UnorderedElementsAre("tool_1.2_amd64.deb", "tool-1.2.x86_64.rpm"));
    EXPECT_EQ(LargeFiles::classify("deb", false), FileKind::diskImage);
    EXPECT_EQ(LargeFiles::classify("rpm", false), FileKind::diskImage);

    const SpaceBreakdown breakdown = Breakdown::compute(*tree, {}, TemporaryHome::path());
    EXPECT_GE(breakdown.bytes.at(SpaceCategory::media), 3 * MB);
    EXPECT_GE(breakdown.bytes.at(SpaceCategory::documents), 6 * MB);
    // A user folder switched off by pointing it at the home is no Desktop.
    EXPECT_EQ(JunkAnalyzer::screenshotFolder(*tree, TemporaryHome::path(), [] { return std::nullopt; }),
              TemporaryHome::path("Desktop"));
}

TEST(PlacesHere, CachesAndLeftoversBelongToTheAppsOfTheDesktopEntries) {
    installApp("org.example.Viewer", "Name=Viewer\nExec=sh -c true\nStartupWMClass=PhotoViewer\n");
    for (const char* folder :
         {"$CACHE/org.example.Viewer", "$CACHE/photoviewer", "$CACHE/org.gnome.Maps", "$CACHE/org.gone.Editor",
          "$CACHE/pip", "$CACHE/thumbnails", "~/.config/org.gone.Editor", "~/.config/org.example.Viewer",
          "~/.config/org.kde.Okular", "~/.local/share/org.gone.Editor"})
        fill(folder);
    const Analyses analyses = analyzeAll();

    const std::string cache = std::getenv("XDG_CACHE_HOME");
    const std::vector<Finding> caches = analyses.junk.findings();
    const auto cacheAt = [&](const std::string& name) { return holding(caches, cache + "/" + name); };
    ASSERT_TRUE(cacheAt("org.example.Viewer"));
    EXPECT_EQ(cacheAt("org.example.Viewer")->tier, Tier::safe);
    EXPECT_EQ(cacheAt("org.example.Viewer")->title, "Viewer");
    ASSERT_TRUE(cacheAt("photoviewer"));
    EXPECT_EQ(cacheAt("photoviewer")->tier, Tier::safe);
    EXPECT_FALSE(cacheAt("org.gnome.Maps"));
    EXPECT_FALSE(cacheAt("thumbnails"));
    EXPECT_FALSE(cacheAt("pip"));
    ASSERT_TRUE(holding(analyses.developer.findings(), cache + "/pip"));

    // A gone app's cache is a leftover, offered once.
    std::vector<std::string> leftovers;
    for (const FindingSection& section : analyses.apps.leftovers.sections)
        for (const Finding& finding : section.findings)
            appendAll(leftovers, finding.paths);
    EXPECT_THAT(leftovers,
                UnorderedElementsAre(TemporaryHome::path(".config/org.gone.Editor"),
                                     TemporaryHome::path(".local/share/org.gone.Editor"), cache + "/org.gone.Editor"));
    expectNothingCountedTwice(analyses.findings());
}

TEST(PlacesHere, SandboxedAppsDataIsALeftoverOnlyWhenNoSuchAppIsInstalled) {
    // Installed: by the entry that Flatpak exports, or by Flatpak's own list for an app that exports none.
    TemporaryHome::write(UserFolders::data() + "/flatpak/exports/share/applications/org.example.Viewer.desktop",
                         "[Desktop Entry]\nType=Application\nName=Photo Viewer\nExec=flatpak run org.example.Viewer\n");
    const std::string flatpak = TemporaryHome::write("tools/flatpak", "#!/bin/sh\necho org.example.Cli\n");
    ASSERT_EQ(chmod(flatpak.c_str(), 0700), 0);
    const std::string searchPath = std::getenv("PATH");
    setenv("PATH", (TemporaryHome::path("tools") + ":" + searchPath).c_str(), 1);
    for (const char* folder : {"~/.var/app/com.example.Player/data", "~/.var/app/com.example.Player/cache",
                               "~/.var/app/org.example.Viewer/data", "~/.var/app/org.example.Viewer/cache",
                               "~/.var/app/org.example.Cli/data", "~/snap/editor/common"})
        fill(folder);
    const Analyses analyses = analyzeAll();
    setenv("PATH", searchPath.c_str(), 1);

    ASSERT_THAT(mapped(analyses.apps.leftovers.sections, &FindingSection::id),
                ElementsAre("leftover:com.example.player"));
    const std::vector<Finding>& player = analyses.apps.leftovers.sections[0].findings;
    ASSERT_EQ(player.size(), 1u);
    EXPECT_THAT(player[0].paths, ElementsAre(TemporaryHome::path(".var/app/com.example.Player")));
    EXPECT_EQ(player[0].title, "Flatpak data");

    const std::vector<Finding> caches = analyses.junk.findings();
    const Finding* cache = holding(caches, TemporaryHome::path(".var/app/org.example.Viewer/cache"));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->title, "Photo Viewer");
    EXPECT_EQ(cache->tier, Tier::safe);
    EXPECT_EQ(cache->explanation, "Cached files Photo Viewer recreates when it needs them.");
    expectNothingCountedTwice(analyses.findings());

    EXPECT_EQ(Places::containing(TemporaryHome::path(".var/app/org.example.Viewer"), TemporaryHome::path()),
              Place::appData);
    EXPECT_EQ(Places::containing(TemporaryHome::path("snap/editor"), TemporaryHome::path()), Place::appData);
    EXPECT_EQ(PlaceAccessRequest::request(Place::appData, TemporaryHome::path()), PlaceAccess::allowed);
}

TEST(PlacesHere, APlaceThatOnlyAMacHasIsNeverOffered) {
    for (const Place place : Places::allCases)
        EXPECT_EQ(Places::isOfThisSystem(place), place != Place::iCloudDrive && place != Place::cloudStorage)
            << Places::rawValue(place);
    EXPECT_EQ(PlaceAccessRequest::request(Place::appData, TemporaryHome::path()), PlaceAccess::notPresent);
    TemporaryHome::makeFolder(".var/app");
    EXPECT_TRUE(Places::isPresent(Place::appData, TemporaryHome::path()));
}

TEST(PlacesHere, TheBreakdownCountsTheCacheAndDataFoldersAsTheirKinds) {
    setenv("XDG_CACHE_HOME", TemporaryHome::path(".cache").c_str(), 1);
    UserFolders::reload();
    TemporaryHome::writeBytes(".cache/fontconfig/a", 2 * MB);
    TemporaryHome::writeBytes(".cache/pip/b", 3 * MB);
    TemporaryHome::writeBytes(".config/app/c", 4 * MB);
    TemporaryHome::writeBytes(".local/share/app/d", 5 * MB);
    TemporaryHome::writeBytes(".var/app/org.example.Viewer/data/f", 7 * MB);
    TemporaryHome::writeBytes(".cargo/registry/e", 6 * MB);
    const auto tree = scanHome();

    const SpaceBreakdown breakdown =
        Breakdown::compute(*tree, {TemporaryHome::path(".cache/pip")}, TemporaryHome::path());
    const auto near = [&](SpaceCategory category, std::int64_t bytes) {
        const std::int64_t counted = breakdown.bytes.contains(category) ? breakdown.bytes.at(category) : 0;
        EXPECT_GE(counted, bytes) << title(category);
        EXPECT_LT(counted, bytes + MB / 2) << title(category);
    };
    near(SpaceCategory::caches, 2 * MB);
    near(SpaceCategory::appData, 16 * MB);
    near(SpaceCategory::developer, 9 * MB);
}

} // namespace
