#include "tests/support/OrdinaryUser.h"

#include "tests/support/TemporaryHome.h"

#include <filesystem>

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t ordinaryId = 54321;
constexpr uid_t secondId = 54322;
constexpr int skippedStatus = 77;
bool isInPrivateMounts = false;

void handScratchToOrdinaryUser() {
    const std::string root = TemporaryHome::scratch();
    ASSERT_EQ(lchown(root.c_str(), ordinaryId, ordinaryId), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        ASSERT_EQ(lchown(entry.path().c_str(), ordinaryId, ordinaryId), 0) << entry.path();
}

void becomeOrdinaryUser() {
    ASSERT_NO_FATAL_FAILURE(handScratchToOrdinaryUser());
    ASSERT_EQ(setgroups(0, nullptr), 0);
    ASSERT_EQ(setgid(ordinaryId), 0);
    ASSERT_EQ(setuid(ordinaryId), 0);
    // Changing user hides a process's own /proc entries from it.
    prctl(PR_SET_DUMPABLE, 1);
}

} // namespace

void inChildProcess(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            body();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? EXIT_FAILURE : testing::Test::IsSkipped() ? skippedStatus : EXIT_SUCCESS);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == skippedStatus) GTEST_SKIP();
    EXPECT_EQ(status, 0) << "The child process failed; its messages are above.";
}

void asOrdinaryUser(const std::function<void()>& body) {
    if (geteuid() != 0) return body();
    inChildProcess([&] {
        ASSERT_NO_FATAL_FAILURE(becomeOrdinaryUser());
        body();
    });
}

void withPrivateMounts(const std::function<void()>& body) {
    inChildProcess([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "This user can't make a private mount namespace.";
        isInPrivateMounts = true;
        body();
    });
}

bool hasPrivateMounts() {
    return isInPrivateMounts;
}

std::uint32_t ordinaryUserId() {
    return ordinaryId;
}

void actingAsOrdinaryUser(const std::function<void()>& body) {
    if (geteuid() != 0) return body();
    static bool isHandedOver = false;
    if (!std::exchange(isHandedOver, true)) {
        ASSERT_NO_FATAL_FAILURE(handScratchToOrdinaryUser());
    }
    ASSERT_EQ(setegid(ordinaryId), 0);
    ASSERT_EQ(seteuid(ordinaryId), 0);
    prctl(PR_SET_DUMPABLE, 1);
    body();
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_EQ(setegid(0), 0);
}

std::uint32_t secondUserId() {
    return secondId;
}

void actingAsSecondUser(const std::function<void()>& body) {
    if (getuid() != 0) GTEST_SKIP() << "Only root can act as two users.";
    const uid_t user = geteuid();
    const gid_t group = getegid();
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_EQ(setegid(secondId), 0);
    ASSERT_EQ(seteuid(secondId), 0);
    prctl(PR_SET_DUMPABLE, 1);
    body();
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_EQ(setegid(group), 0);
    ASSERT_EQ(seteuid(user), 0);
    prctl(PR_SET_DUMPABLE, 1);
}
