#include "platform/system/Volumes.h"

#include "platform/base/Strings.h"
#include "platform/system/FileTypes.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/linux/MountTable.h"
#include "tests/support/DiskImage.h"
#include "tests/support/FileSystemPretence.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace TemporaryHome;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
namespace fs = std::filesystem;

TEST(Volumes, KnowsAVolumesRootFromText) {
    const std::pair<const char*, const char*> roots[] = {{"/volumes/USB/a", "/volumes/USB"},
                                                         {"/media/me/X", "/media/me/X"},
                                                         {"/run/media/me/X/a/b", "/run/media/me/X"},
                                                         {"/mnt/x/y", "/mnt/x"}};
    for (const auto& [text, root] : roots)
        EXPECT_EQ(Volumes::rootOf(text), root);
    for (const char* text : {"/", "/mnt", "/mnt/", "/mntx/y", "/media/me", "/media/me/", "/home/mnt/x"})
        EXPECT_EQ(Volumes::rootOf(text), std::nullopt) << text;
}

TEST(Volumes, TellsDisksFromOtherMounts) {
    const auto rows = MountTable::parse("27 1 0:33 /@ / rw shared:1 master:2 - btrfs /dev/sda2 rw\n"
                                        "28 27 0:33 /@home /home rw - btrfs /dev/sda2 rw\n"
                                        "29 27 8:17 / /media/me/My\\040-\\040Disk rw - fuseblk /dev/sdb1 rw\n"
                                        "30 27 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                                        "31 27 0:50 / /mnt/share rw - nfs4 server:/share rw\n"
                                        "32 27 0:51 / /tmp rw - tmpfs  rw\n"
                                        "damaged\n")
                          .rows;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].path, "/media/me/My - Disk");
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].isLocalDisk(), index < 3) << rows[index].path;
        EXPECT_EQ(rows[index].sharesDeviceWith(rows[0]), index < 2) << rows[index].path;
    }
    EXPECT_EQ(MountTable::unescaped("My\\x20Disk"), "My Disk");
}

TEST(Volumes, SeesMountsButListsEachDiskOnce) {
    withPrivateMounts([] {
        const std::size_t disksBefore = Volumes::disks().size();
        const std::string memory = makeFolder("in memory");
        const std::string bound = makeFolder("bound");
        ASSERT_EQ(::mount("none", memory.c_str(), "tmpfs", 0, "size=1m"), 0);
        ASSERT_EQ(::mount(makeFolder("real").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr), 0);

        EXPECT_EQ(Volumes::disks().size(), disksBefore);
        EXPECT_TRUE(Volumes::disks().at(0).isStartup);
        EXPECT_EQ(Volumes::mountPoint(write("bound/file")), bound);
        EXPECT_TRUE(Files::status(Files::openFolderWithoutLinks(bound).value())->isMountRoot);
        EXPECT_EQ(Volumes::identity(bound), Volumes::identity(path()));

        EXPECT_EQ(Volumes::holding(writeBytes("in memory/file", 1 << 16))->fileSystem, "tmpfs");
        EXPECT_EQ(Volumes::space(memory)->used, 1 << 16);
        EXPECT_EQ(Volumes::space(memory)->capacity, 1 << 20);
    });
}

TEST(Volumes, OffersOnlyThisUsersDisks) {
    withPrivateMounts([] {
        std::vector<DiskImage> images;
        for (const char* name : {"mine", "theirs", "locked"})
            if (auto disk = DiskImage::make({"mkfs.ext4", "-q"}, name)) images.push_back(std::move(*disk));
        if (images.size() < 3) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
        // The desktop's folders, as only this test sees them.
        ASSERT_EQ(::mount("none", "/run", "tmpfs", 0, nullptr), 0);
        const std::string me = getpwuid(geteuid())->pw_name;
        const std::string mine = "/run/media/" + me + "/MINE", theirs = "/run/media/someone-else/THEIRS";
        const std::string locked = "/run/LOCKED";
        ASSERT_TRUE(mountDisk(images[0], "ext4", mine));
        ASSERT_TRUE(mountDisk(images[1], "ext4", theirs));
        ASSERT_TRUE(mountDisk(images[2], "ext4", locked));
        ASSERT_EQ(::chown(locked.c_str(), secondUserId(), secondUserId()), 0);
        ASSERT_EQ(::chmod(locked.c_str(), 0700), 0);
        const auto offered = [] {
            std::vector<std::string> paths;
            for (const Volumes::Mount& mount : Volumes::disks())
                paths.push_back(mount.path);
            return paths;
        };

        EXPECT_THAT(offered(), testing::Contains(mine));
        EXPECT_THAT(offered(), testing::Not(testing::Contains(theirs)));
        actingAsOrdinaryUser([&] {
            EXPECT_THAT(offered(), testing::Not(testing::Contains(locked)));
            EXPECT_TRUE(Volumes::disks().at(0).isStartup);
        });
        ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
        actingAsOrdinaryUser([&] { EXPECT_THAT(offered(), testing::Contains(locked)); });
        for (const std::string& folder : {mine, theirs, locked})
            unmountDisk(folder);
    });
}

std::string uppercased(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string systemIdentityOf(const std::string& folder) {
    struct statvfs figures {};
    statvfs(folder.c_str(), &figures);
    return fmt::format("{:016x}", figures.f_fsid);
}

// A 32-bit block size times a 32-bit count gave 2 GiB.
TEST(Volumes, SpaceIsCountedPastFourGibibytes) {
    withPrivateMounts([] {
        const std::string folder = scratch("big");
        fs::create_directories(folder);
        ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=6g"), 0);
        const auto space = Volumes::space(folder);
        ASSERT_TRUE(space);
        EXPECT_EQ(space->available, std::int64_t{6} << 30);
        EXPECT_EQ(space->capacity, std::int64_t{6} << 30);
    });
}

TEST(Volumes, AUuidLinkOfATestIsSeenByThatTestAlone) {
    const auto links = [] {
        std::vector<std::string> names;
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator("/dev/disk/by-uuid", missing))
            names.push_back(entry.path().filename());
        return names;
    };
    const auto before = links();
    const bool hadDisks = fs::exists("/dev/disk");
    const std::string first = "0a1b2c3d-0000-4000-8000-000000000001", second = "0a1b2c3d-0000-4000-8000-000000000002";
    withPrivateMounts([&] {
        if (!addUuidLink(first, "/dev/loop7")) GTEST_SKIP() << "/dev/disk/by-uuid can't be made here.";
        EXPECT_THAT(links(), ElementsAre(first));
        // A namespace within sees what its parent made.
        withPrivateMounts([&] {
            ASSERT_TRUE(addUuidLink(second, "/dev/loop8"));
            EXPECT_THAT(links(), UnorderedElementsAre(first, second));
        });
    });
    if (testing::Test::IsSkipped()) return;
    withPrivateMounts([&] {
        ASSERT_TRUE(addUuidLink(second, "/dev/loop8"));
        EXPECT_THAT(links(), ElementsAre(second));
    });
    EXPECT_EQ(links(), before);
    EXPECT_EQ(fs::exists("/dev/disk"), hadDisks);
}

TEST(Volumes, AVolumeHasOneIdentityHoweverItIsReadAndWhereverItIsMounted) {
    withPrivateMounts([] {
        const auto disk = DiskImage::make({"mkfs.ext4", "-q"}, "disk");
        if (!disk) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
        const std::string folder = scratch("media/u/DISK"), elsewhere = scratch("media/u/DISK1");
        ASSERT_TRUE(mountDisk(*disk, "ext4", folder));
        const std::string recordedBefore = systemIdentityOf(folder);

        // The kernel's answer where /dev/disk/by-uuid has no link, then the link's.
        EXPECT_EQ(Volumes::identity(folder), disk->uuid());
        if (addUuidLink(disk->uuid(), disk->device())) {
            EXPECT_EQ(Volumes::identity(write(folder + "/a")), disk->uuid());
        }
        EXPECT_EQ(Volumes::isIdentifiedBy(folder, uppercased(disk->uuid())), true);
        EXPECT_EQ(Volumes::isIdentifiedBy(folder, recordedBefore), true);
        EXPECT_EQ(Volumes::isIdentifiedBy(folder, "0123456789abcdef"), false);
        for (const char* none : {"", "00000000-0000-0000-0000-000000000000", "0000-0000"})
            EXPECT_EQ(Volumes::isIdentifiedBy(folder, none), std::nullopt) << none;

        EXPECT_EQ(Volumes::mountedWithIdentity(disk->uuid()), folder);
        unmountDisk(folder);
        EXPECT_EQ(Volumes::mountedWithIdentity(disk->uuid()), std::nullopt);
        ASSERT_TRUE(mountDisk(*disk, "ext4", elsewhere));
        EXPECT_EQ(Volumes::mountedWithIdentity(disk->uuid()), elsewhere);
        EXPECT_EQ(Volumes::mountedWithIdentity(recordedBefore), elsewhere);
        unmountDisk(elsewhere);
    });
}

TEST(Volumes, AVolumeOnAnotherDeviceIsTheSameVolume) {
    withPrivateMounts([] {
        // Its system identity follows the device it is mounted from.
        auto disk = DiskImage::make({"mkfs.xfs", "-q"}, "xfs", 320 << 20);
        if (!disk) GTEST_SKIP() << "No loop device or mkfs.xfs here.";
        const std::string folder = scratch("xfs");
        ASSERT_TRUE(mountDisk(*disk, "xfs", folder));
        const auto before = Volumes::identity(folder);
        unmountDisk(folder);
        ASSERT_TRUE(disk->moveToAnotherDevice());
        ASSERT_TRUE(mountDisk(*disk, "xfs", folder));
        EXPECT_EQ(Volumes::identity(folder), before);
        EXPECT_EQ(before, disk->uuid());
        unmountDisk(folder);
    });
}

TEST(Volumes, KnowWhichFileSystemsNumberTheirItemsAfresh) {
    const auto home = Files::openFolderWithoutLinks(path()).value();
    EXPECT_EQ(Volumes::kindOf(home), Volumes::Kind());
    for (const std::string type : {"msdos", "exfat", "ntfs", "fuse"}) {
        FileSystemPretence::set(FileSystemPretence{.device = Files::status(home)->device, .type = type});
        const Volumes::Kind kind = Volumes::kindOf(home);
        EXPECT_EQ(kind.type, type);
        EXPECT_TRUE(kind.renumbersItems);
        EXPECT_EQ(kind.storesLocalTimes, type == "msdos");
    }
    FileSystemPretence::set(
        FileSystemPretence{.device = Files::status(home)->device, .keepsCreationTimes = false, .mounting = 1});
    const FileStatus pretended = Files::status(path()).value();
    FileSystemPretence::set(std::nullopt);
    EXPECT_EQ(pretended.createdNanoseconds, std::nullopt);
    EXPECT_NE(pretended.inode, Files::status(path())->inode);
}

TEST(TrashFolder, IsRecognisedInTheHomeAndOnMounts) {
    const std::string own = TrashFolder::ofHome(path());
    EXPECT_EQ(TrashFolder::holding(own + "/a/b", path()), own);
    EXPECT_EQ(TrashFolder::ofHome("/home/other"), "/home/other/.local/share/Trash/files");
    for (const std::string& folder : TrashFolder::candidatesOnMount("/mnt/x"))
        EXPECT_EQ(TrashFolder::holding(folder + "/files/a", path()), folder);
    for (const char* text : {"/mnt/x/.Trash-me/files/a", "/mnt/x/.Trash/files", "/mnt/x/.Trash-0/info"})
        EXPECT_EQ(TrashFolder::holding(text, path()), std::nullopt);
}

TEST(FileTypes, KnowImagesIncludingCameraRaw) {
    for (const char* extension : {"jpg", "heic", "fits", "cr3", "nef", "gpr"})
        EXPECT_EQ(FileTypes::category(extension), FileTypes::Category::image);
    EXPECT_EQ(FileTypes::category(""), std::nullopt);
}
