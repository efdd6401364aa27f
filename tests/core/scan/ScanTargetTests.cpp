#include "core/scan/ScanTarget.h"

#include "core/scan/NormalPath.h"
#include "core/scan/StartupDiskLayout.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <sys/mount.h>

using namespace TemporaryHome;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::StartsWith;

TEST(ScanTarget, AChosenFolderIsResolved) {
    makeFolder("real");
    EXPECT_THAT(ScanTarget::folder(makeLink("link", "real") + "/"),
                FieldsAre(ScanTarget::Kind::folder, "real", path("real"), StartsWith("/")));
    EXPECT_EQ(ScanTarget::folder("/tmp/.."), ScanTarget::startupDisk());
    EXPECT_EQ(ScanTarget::folder("/System/Volumes/Data"), ScanTarget::startupDisk());
    EXPECT_EQ(ScanTarget::volume(VolumeInfo::mounted().at(0)), ScanTarget::startupDisk());
}

TEST(ScanTarget, TheHomeFolderNamesItsOwnVolume) {
    withPrivateMounts([] {
        ASSERT_EQ(::mount("none", scratch("home").c_str(), "tmpfs", 0, "size=1m"), 0);
        makeFolder(path());
        EXPECT_EQ(ScanTarget::home(TemporaryHome::path()).volumePath, scratch("home"));
        EXPECT_EQ(VolumeInfo::containing(path())->capacity, 1 << 20);
    });
}

// What the overview shows of a volume; with 32-bit block products, 6 GiB came out as 2 GiB.
TEST(ScanTarget, AVolumePastFourGibibytesKeepsAllItsSpace) {
    withPrivateMounts([] {
        ASSERT_EQ(::mount("none", scratch("home").c_str(), "tmpfs", 0, "size=6g"), 0);
        makeFolder(path());
        const auto volume = VolumeInfo::containing(path());
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->capacity, std::int64_t{6} << 30);
        EXPECT_GT(volume->available, (std::int64_t{6} << 30) - 1'000'000);
    });
}

TEST(ScanTarget, ShowsDataVolumePathsAsTheSystemDoes) {
    EXPECT_EQ(ScanTarget::tidy("../a/./b/../c//"), "/a/c");
    EXPECT_EQ(ScanTarget::finderPath("/system/volumes/data/users/Bob"), "/Users/Bob");
    for (const char* same : {"/System/Volumes/Database", "/System/Volumes/Data/UsersOld"})
        EXPECT_EQ(ScanTarget::finderPath(same), same);
    EXPECT_THAT(ScanTarget::firmlinksInside("/System/Volumes/Data/usr"), ElementsAre("/usr/local"));
    EXPECT_THAT(ScanTarget::firmlinksInside("/System/Volumes/Data/Users"), ElementsAre());

    EXPECT_THAT(ScanTarget::readFirmlinks(write("good", "/usr\tusr\n/x\n /usr/local/ \t\tusr//local\n")),
                ElementsAre(FieldsAre("/usr/local", "usr/local"), FieldsAre("/usr", "usr")));
    EXPECT_EQ(ScanTarget::readFirmlinks(write("bad", "/a\t/a\n/a\tb\tc\n/\tx")).size(), Safety::firmlinkedRoots.size());
}

TEST(NormalPath, GivesOnePlaceOneSpelling) {
    const std::pair<std::string, std::string> cases[] = {
        {"~/a/../b/", path("b")},
        {"/.nofollow/.resolve/7/etc", "/etc"},
        {"/.nofollow", "/"},
        {"/.resolve/7", "/"},
        {"/System/Volumes/Data/Users//me", "/Users/me"},
        {"/System/Volumes/Data/cores", "/System/Volumes/Data/cores"},
        {"/System/Volumes/Data", "/System/Volumes/Data"},
        {"a/b", "a/b"},
    };
    for (const auto& [text, normal] : cases)
        EXPECT_EQ(Safety::normalize(text, TemporaryHome::path()), normal);
}

TEST(StartupDiskLayout, AccountsForEveryByteOfTheContainer) {
    constexpr std::int64_t GB = 1'000'000'000;
    const auto layout = StartupDiskLayout::layout({500 * GB, 100 * GB, 12 * GB, "/dev/disk3s1s1"},
                                                  StatFS{.volumeUsed = 350 * GB, .device = "/dev/disk3s5"},
                                                  {{"/System/Volumes/Update/mnt1", "/dev/disk3s1", "System", 12 * GB},
                                                   {"/System/Volumes/Data", "/dev/disk3s5", "Data", 350 * GB},
                                                   {"/System/Volumes/VM", "/dev/disk3s6", "VM", 2 * GB},
                                                   {"/System/Volumes/Update", "/dev/disk3s4", "Update", 0},
                                                   {"/System/Volumes/xarts", "/dev/disk30s2", "Elsewhere", GB},
                                                   {"/Volumes/Work 1", "/dev/disk3s8", "Work", 6 * GB},
                                                   {"/Volumes/Work", "/dev/disk3s7", "Work", 20 * GB}},
                                                  0);
    EXPECT_THAT(layout.hiddenParts, ElementsAre(FieldsAre("Work", StartsWith("A volume of its own"), 20 * GB),
                                                FieldsAre("File system bookkeeping & other",
                                                          testing::Not(testing::HasSubstr("APFS")), 10 * GB),
                                                FieldsAre("Work (/Volumes/Work 1)", testing::_, 6 * GB),
                                                FieldsAre("Swap & sleep image", testing::_, 2 * GB)));
    EXPECT_EQ(layout.systemVolume + layout.dataVolume + layout.hiddenTotal(), layout.used());
    EXPECT_THAT(StartupDiskLayout::layout({64 << 20, 0, 0, "/dev/sda1"}, std::nullopt, {}, 0).hiddenParts,
                ElementsAre());
}

TEST(StartupDiskLayout, InventsNoPartsOfAPlainDisk) {
    const auto layout = StartupDiskLayout::current().value();
    EXPECT_EQ(layout.systemVolume, layout.used());
    EXPECT_THAT(layout.hiddenParts, ElementsAre());
}
