#include "platform/system/Files.h"

#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace TemporaryHome;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::UnorderedElementsAre;

namespace {

void expectNoLinkIsFollowed() {
    EXPECT_TRUE(Files::openFolderWithoutLinks("/"));
    EXPECT_TRUE(Files::openFileWithoutLinks(path("real/inner/file")));
    EXPECT_TRUE(Files::openFolderWithoutLinks(Files::openFolderWithoutLinks(path()).value(), "real/inner"));
    EXPECT_FALSE(Files::openFolderWithoutLinks(path("link")));
    EXPECT_FALSE(Files::openFolderWithoutLinks(path("link/inner")));
    EXPECT_FALSE(Files::openFileWithoutLinks(path("fileLink")));
}

bool refuseSystemCall(unsigned number) {
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{std::size(rules), rules};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

TEST(Files, StatusFollowsALinkOnlyWhenAsked) {
    const std::string file = write("file", "12345");
    const std::string link = makeLink("link", "file");
    EXPECT_TRUE(Files::status(link)->isLink());
    EXPECT_EQ(Files::statusFollowingLinks(link)->identity(), Files::status(file)->identity());
    EXPECT_TRUE(Files::exists(makeLink("broken", "nowhere")));
    EXPECT_FALSE(Files::existsFollowingLinks(path("broken")));
    EXPECT_FALSE(Files::exists(file + '\0' + "more"));
}

TEST(Files, OpensWithoutLinksAlsoOnAnOldKernel) {
    write("real/inner/file");
    makeLink("link", "real");
    makeLink("fileLink", "real/inner/file");
    expectNoLinkIsFollowed();
    inChildProcess([] {
        if (!refuseSystemCall(SYS_openat2)) GTEST_SKIP() << "System calls can't be filtered here.";
        expectNoLinkIsFollowed();
    });
}

TEST(Files, ReadsOnlyRegularFilesWithinTheLimit) {
    const std::string text(100'000, 'x');
    const std::string file = write("file", text);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(Files::read(file, text.size()).value(), text);
    EXPECT_EQ(Files::read(file, SIZE_MAX).value(), text);
    EXPECT_EQ(Files::read(file, text.size() - 1).error(), EFBIG);
    EXPECT_EQ(Files::read("/proc/self/status", 10).error(), EFBIG);
    EXPECT_EQ(Files::read(path("pipe"), 10).error(), EINVAL);
    EXPECT_EQ(Files::read(path(), 10).error(), EISDIR);
    EXPECT_EQ(Files::readLink(makeLink("link", text.substr(0, 1024))).value().size(), 1024u);
}

TEST(Files, ListsAnOpenFolderFromItsStartEachTime) {
    write("folder/.a");
    write("folder/\xFF");
    const FileDescriptor folder = Files::openFolderWithoutLinks(path("folder")).value();
    for (int round = 0; round < 2; ++round)
        EXPECT_THAT(Files::names(folder).value(), UnorderedElementsAre(".a", "\xFF"));
}

TEST(Files, MakesFoldersButNotThroughAFile) {
    EXPECT_TRUE(Files::makeFolders(path("a/b/c")));
    EXPECT_EQ(Files::status(path("a/b"))->permissions, 0700u);
    EXPECT_EQ(Files::makeFolders(write("file") + "/below").error(), ENOTDIR);
}

TEST(Files, AFailedReplacementLeavesTheOldFileAndNothingElse) {
    withPrivateMounts([] {
        ASSERT_EQ(::mount("none", makeFolder("small").c_str(), "tmpfs", 0, "size=64k"), 0);
        ASSERT_TRUE(Files::replace(write("small/file", "first"), "second"));
        EXPECT_EQ(Files::replace(path("small/file"), std::string(1 << 20, 'x')).error(), ENOSPC);
        EXPECT_EQ(TemporaryHome::read("small/file"), "second");
        EXPECT_THAT(Files::names(path("small")).value(), ElementsAre("file"));
    });
}

TEST(Files, SettingAsideNeverReplacesAnEarlierCopy) {
    const std::string first = Files::setAside(write("History.json", "first"), 1e9).value();
    const std::string second = Files::setAside(write("History.json", "second"), 1e9).value();
    EXPECT_THAT(first, MatchesRegex(R"(.*/History \(unreadable 2001-09-0. ..-..-40\)\.json)"));
    EXPECT_EQ(TemporaryHome::read(first), "first");
    EXPECT_EQ(TemporaryHome::read(second), "second");
    EXPECT_FALSE(exists("History.json"));
}
