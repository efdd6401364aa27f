#include "core/cleanup/FinderICloudSetting.h"
#include "core/cleanup/Safety.h"
#include "platform/system/ProtectedPlaces.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TreeBuilder.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

struct Case {
    std::string path;
    SafetyVerdict expected;
};

const auto blocked = SafetyVerdict::blocked;
const auto allowed = SafetyVerdict::allowed();
const auto invalid = blocked("Not a valid path.");
const auto essential = blocked("This is an essential folder.");
const auto wholeDisk = blocked("This is a whole disk.");
const auto systemPart = blocked("Part of the system or a system tool. It's protected.");
const auto sshKeys = blocked("SSH keys give access to servers.");

void expectVerdicts(const std::string& home, const std::vector<Case>& cases) {
    for (const auto& [path, expected] : cases) {
        const SafetyVerdict verdict = Safety::verdict(path, home);
        EXPECT_TRUE(verdict == expected) << path << ": " << verdict.message().value_or("allowed");
    }
}

TEST(Safety, JudgesPathsByTheFirstRuleThatMatches) {
    const auto dropbox = SafetyVerdict::warning(
        "This folder syncs with Dropbox. Removing it here removes it from the cloud and your other devices too.");
    expectVerdicts(
        "/Users/me",
        {
            {"", invalid},
            {"Users/me", invalid},
            {"/.vol/123/456", invalid},
            {"/Users/me/caf\xE9", invalid},
            {"/Users/me/.ssh\0x"s, invalid},
            {"/", essential},
            {"/Users/", essential},
            {"/usr/local", essential},
            {"/usr/local/bin/tool", systemPart},
            {"/usr/local/share/doc/x", allowed},
            {"/Volumes", wholeDisk},
            {"/Volumes/Backup", wholeDisk},
            {"/Volumes/Backup/old", allowed},
            {"/Users/me", essential},
            {"/Users/me/library/CACHES", essential},
            {"/Users/me/Library/Caches/com.example", allowed},
            {"/System/Volumes/Data/Users/me/Downloads/x", allowed},
            {"/System/Volumes/Data/System/x", systemPart},
            {"/.nofollow/Users/me/Desktop", essential},
            // Nothing is named that isn't there: this system has no /Library/Application Support/com.apple.TCC.
            {"/Library/Application Support", allowed},
            {"/Users/me/x/..//.SSH/./id", sshKeys},
            {"/Users/me/.sshfs", allowed},
            {"/Users/me/.config", essential},
            {"/Users/me/Library/Application Support/MobileSync/Backup/abc", allowed},
            {"/Users/me/Library/Application Support/MobileSync/Backup/abc/00",
             blocked("Inside an iPhone or iPad backup. Remove the whole backup instead, or the backup stops working.")},
            {"/Users/me/Library/Preferences/com.apple.dock.plist", blocked("System settings.")},
            {"/Users/me/Library/Preferences/ByHost", blocked("System settings.")},
            {"/Users/me/Library/Preferences/com.example.plist", allowed},
            {"/Users/me/app/.git/objects", blocked("This is a Git repository's history.")},
            {"/Users/me/app/.github", allowed},
            {"/Users/me/X.2.PhotosLibrary",
             blocked("A media library. Manage it in its app (Photos, Music, TV, iMovie, Final Cut).")},
            {"/Users/me/X.fcpbundle/a.tvlibrary",
             blocked("Inside a media library. Removing files here would damage the library.")},
            {"/Users/me/X.photoslibrary.zip", allowed},
            {"/Users/me/photoslibrary", allowed},
            {"/Users/me/Dropbox (Personal)/a", dropbox},
            {"/Users/me/Dropbox", dropbox},
            {"/Users/me/Dropboxes", allowed},
            {"/Applications/Foo.app", SafetyVerdict::warning("This removes the app.")},
            {"/Applications/Safari.app", blocked("Built into the system.")},
        });
    EXPECT_TRUE(Safety::verdict(ProtectedPlaces::ownProgram(), "/Users/me").isBlocked());
}

TEST(Safety, ASystemPrefixDoesNotApplyInsideTheHomeItHolds) {
    const auto otherHome = blocked("This is another user's home folder. It's protected.");
    const auto inOtherHome = blocked("It's in another user's home folder. It's protected.");
    expectVerdicts("/home/me", {{"/home/me/a", allowed},
                                {"/home/ME/a", systemPart},
                                {"/home/me2", otherHome},
                                {"/home/me2/a", inOtherHome},
                                {"/home/me/../other/a", inOtherHome},
                                {"/home", blocked("This folder contains your home folder.")},
                                {"/home/me/.ssh/id", sshKeys},
                                {"/root/a", systemPart}});
    expectVerdicts("/var/home/me", {{"/var/home/me/a", allowed}, {"/var/log/a", systemPart}});
    expectVerdicts("/root", {{"/root/a", allowed}, {"/root", essential}, {"/home/mate/.ssh", inOtherHome}});
    expectVerdicts("/", {{"/etc/a", systemPart}, {"/home/me/a", inOtherHome}, {"/.ssh", sshKeys}});
}

TEST(Safety, ProtectsThePlatformsOwnPlaces) {
    expectVerdicts("/home/me", {{"/boot/vmlinuz", systemPart},
                                {"/proc/self/root/home/me/.ssh", systemPart},
                                {"/run/user/1000", systemPart},
                                {"/run/media/me/Stick", wholeDisk},
                                {"/run/media/me/Stick/a", allowed},
                                {"/media/me", wholeDisk},
                                {"/mnt/data", wholeDisk},
                                {"/mnt/data/.Trash-1000/info", essential},
                                {"/mnt/data/.Trash/1000", essential},
                                {"/tmp", essential},
                                {"/tmp/a", allowed},
                                {"/home/me/.local", essential},
                                {"/home/me/.local/share/Trash/files", essential},
                                {"/home/me/.cache/pip", allowed},
                                {"/home/me/.local/share/keyrings/a", blocked("Keychains hold your passwords.")},
                                {"/home/me/.pki", blocked("Encryption keys.")}});

    TemporaryHome::write(".config/user-dirs.dirs", "# XDG_MUSIC_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/Téléch\"\n");
    expectVerdicts(TemporaryHome::path(), {{"~/Téléch", essential}, {"~/Téléch/a", allowed}, {"~/a", allowed}});
}

TEST(Safety, AFolderAroundProtectedOnesNamesOnlyOneThatIsThere) {
    const std::string home = TemporaryHome::path();
    TemporaryHome::makeFolder(".config/xfce4");
    // The folder of every program's settings goes with none of them, whatever it holds.
    expectVerdicts(home, {{"~/.config", essential},
                          {"~/.config/xfce4", allowed},
                          {"~/.config/gcloud/x", blocked("Cloud credentials.")}});

    TemporaryHome::makeFolder(".config/gcloud");
    TemporaryHome::makeFolder(".local/share/keyrings");
    expectVerdicts(home, {{"~/.config", essential},
                          {"~/.config/gcloud", blocked("Cloud credentials.")},
                          {"~/.local/share", essential},
                          {"~/.local/share/keyrings", blocked("Keychains hold your passwords.")}});
}

TEST(FinderICloudSetting, ReusesAReadingUntilItIsOldOrTheClockGoesBack) {
    Date now = 100;
    int readings = 0;
    FinderICloudSetting setting(
        2, [&] { return std::vector{std::to_string(++readings)}; }, [&] { return now; });
    for (const auto& [date, reading] : {std::pair{100.0, "1"}, {101.9, "1"}, {102.0, "2"}, {101.0, "3"}}) {
        now = date;
        EXPECT_EQ(setting.folders().at(0), reading);
    }
}

SafetyVerdict contentsOf(const std::string& path, const std::vector<TreeItem>& items) {
    return Safety::contentsCheck(makeTree("/", items), "/Users/me")(path);
}

TEST(ContentsCheck, BlocksMediaLibrariesAndWarnsOfRepositories) {
    const auto library = contentsOf("/a", {{"a/.git/x/My.PhotosLibrary/"}});
    EXPECT_TRUE(library.isBlocked());
    EXPECT_THAT(*library.message(), HasSubstr("(“My.PhotosLibrary”)"));

    EXPECT_EQ(contentsOf("/a", {{"a/x/.git/"}, {"a/y/z/.git/"}, {"a/.GIT/"}}),
              SafetyVerdict::warning("It contains a Git repository (.GIT). Its history goes to the Trash with it."));
    EXPECT_EQ(contentsOf("/a", {{"a/file.photoslibrary", 1}, {"a/.git", 1}}), allowed);
    EXPECT_EQ(contentsOf("/a", {{.path = "a/gone.tvlibrary/", .flags = NodeFlags::removed}}), allowed);
}

TEST(ContentsCheck, PassesOverTheLibraryOfASimulatedDevice) {
    const TreeItem library{"d/ABC/data/Library/Photos/Libraries/P.photoslibrary/"};
    EXPECT_EQ(contentsOf("/d", {library, {"d/ABC/device.plist", 1}}), allowed);
    EXPECT_TRUE(contentsOf("/d", {library, {"d/ABC/device.plist/"}}).isBlocked());
    EXPECT_TRUE(contentsOf("/d", {library}).isBlocked());
}

TEST(ContentsCheck, AnUnscannedPartBlocksExceptInTheLibraryFolder) {
    const auto partlyScanned = [](const std::string& folder) {
        return contentsOf(folder, {{.path = folder + "/x/", .flags = NodeFlags::unreadable}, {folder + "/.git/"}});
    };
    EXPECT_TRUE(partlyScanned("/Users/me/a").isBlocked());

    const auto inLibrary = partlyScanned("/Users/me/Library/a");
    EXPECT_TRUE(inLibrary.isWarning());
    EXPECT_THAT(*inLibrary.message(), StartsWith("Part of it wasn't scanned (x "));
    EXPECT_THAT(*inLibrary.message(), HasSubstr("Git histories. It contains a Git repository (.git)."));
}

TEST(ContentsCheck, ARealFolderOutsideTheScanIsBlocked) {
    const std::string folder = TemporaryHome::makeFolder("a");
    const auto sample = makeTree("/", {{folder + "/"}});
    sample->isDemo = true;
    for (const auto& tree : {std::shared_ptr<FileTree>(), sample, makeTree("/", {})}) {
        const auto check = Safety::contentsCheck(tree, TemporaryHome::path());
        EXPECT_TRUE(check(folder).isBlocked());
        EXPECT_EQ(check(TemporaryHome::write("file")), allowed);
    }
    EXPECT_TRUE(Safety::contentsVerdict(sample->count(), *sample, "/").isBlocked());
}

} // namespace
