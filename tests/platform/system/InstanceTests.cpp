#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/Preferences.h"
#include "platform/system/UserFolders.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace testing;

TEST(InstanceLock, ASecondProcessCanOnlyKnock) {
    const std::string folder = UserFolders::applicationSupport();
    auto first = InstanceLock::acquire(folder);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->takeKnocks());

    inChildProcess([&] {
        EXPECT_FALSE(InstanceLock::acquire(folder));
        InstanceLock::knock(folder);
    });
    EXPECT_EQ(first->takeKnocks(), "");
    EXPECT_FALSE(first->takeKnocks());

    // The desktop's activation token comes with a knock, the latest one's where several wait; one that can't be
    // passed on safely stays behind.
    for (const auto& [tokens, passed] : {std::pair<std::vector<std::string>, std::string>{{"sway-1"}, "sway-1"},
                                         {{"a_1", "b!2"}, "b!2"},
                                         {{"token with\nlines"}, ""},
                                         {{std::string(5000, 'x')}, ""}}) {
        inChildProcess([&] {
            for (const std::string& token : tokens)
                InstanceLock::knock(folder, token);
        });
        EXPECT_EQ(first->takeKnocks(), passed);
    }
    // As an earlier version knocked.
    const FileDescriptor door(::open((folder + "/.instance-door").c_str(), O_WRONLY | O_NONBLOCK));
    ASSERT_TRUE(door);
    ASSERT_TRUE(Files::writeAll(door, "!!"));
    EXPECT_EQ(first->takeKnocks(), "");

    first = std::unexpected(InstanceLock::Refusal{});
    EXPECT_TRUE(InstanceLock::acquire(folder));
}

TEST(InstanceLock, HoldsWhateverBecomesOfTheLockFile) {
    const std::string folder = UserFolders::applicationSupport();
    const std::string lock = InstanceLock::lockPath(folder);
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { std::filesystem::remove(lock); }, "removed"},
        {[&] { std::filesystem::rename(lock, lock + " aside"); }, "moved aside"},
        {[&] {
             std::filesystem::remove(lock);
             TemporaryHome::write(lock, "");
         },
         "made again"},
    };
    for (const auto& [touch, how] : cases) {
        SCOPED_TRACE(how);
        auto first = InstanceLock::acquire(folder);
        ASSERT_TRUE(first);
        touch();
        inChildProcess(
            [&] { EXPECT_EQ(InstanceLock::acquire(folder).error(), InstanceLock::Refusal{.isHeld = true}); });
        first = std::unexpected(InstanceLock::Refusal{});
        std::filesystem::remove(lock + " aside");
    }
    EXPECT_TRUE(InstanceLock::acquire(folder));
}

TEST(InstanceLock, FailsClosedWhereTheLockCantBeOpenedOrTaken) {
    asOrdinaryUser([] {
        const std::string folder = UserFolders::applicationSupport();
        const std::string lock = InstanceLock::lockPath(folder);
        const InstanceLock::Refusal held{.isHeld = true};

        // Made read-only while the first one runs, the lock still keeps a second one out, and still locks after.
        auto first = InstanceLock::acquire(folder);
        ASSERT_TRUE(first);
        ASSERT_EQ(chmod(lock.c_str(), 0400), 0);
        inChildProcess([&] { EXPECT_EQ(InstanceLock::acquire(folder).error(), held); });
        first = std::unexpected(held);
        EXPECT_TRUE(InstanceLock::acquire(folder));

        const std::pair<std::function<void()>, std::string> cases[] = {
            {[&] { TemporaryHome::makeLink(lock, TemporaryHome::path("nowhere")); }, "it is a link"},
            {[&] { TemporaryHome::makeFolder(lock); }, "it isn't a file"},
            {[&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }, "it isn't a file"},
        };
        for (const auto& [make, reason] : cases) {
            std::filesystem::remove(lock);
            make();
            EXPECT_EQ(InstanceLock::acquire(folder).error(), InstanceLock::Refusal{.reason = reason}) << reason;
        }
    });
}

TEST(Preferences, AnUnreadableFileIsSetAsideAndNotWrittenOver) {
    const std::string file = TemporaryHome::write(Preferences::defaultPath(), "{\"torn");
    const std::string folder(Path::parent(file));
    Preferences().set("key", 1);

    EXPECT_EQ(Preferences().value("key").integer(), 1);
    const auto contents =
        mapped(*Files::names(folder), [&](auto& name) { return TemporaryHome::read(folder + "/" + name); });
    EXPECT_THAT(contents, AllOf(SizeIs(2), Contains("{\"torn")));
}

TEST(Preferences, AFileOfFarMoreValuesThanOursHoldIsSetAsideUnread) {
    const auto withValues = [](int count) {
        std::string text = R"({"key":1,"many":[0)";
        for (int value = 1; value < count; ++value)
            text += ",0";
        return text + "]}";
    };
    const std::string file = TemporaryHome::write(Preferences::defaultPath(), withValues(200'000));
    EXPECT_EQ(Preferences().value("key").integer(), 1);

    TemporaryHome::write(file, withValues(300'000));
    EXPECT_TRUE(Preferences().value("key").isNull());
    Preferences().set("other", 2);
    const std::string folder(Path::parent(file));
    const auto contents =
        mapped(*Files::names(folder), [&](auto& name) { return TemporaryHome::read(folder + "/" + name); });
    EXPECT_THAT(contents, AllOf(SizeIs(2), Contains(withValues(300'000))));
}

TEST(UserFolders, AreFreeOfLinksEvenBeforeTheyExist) {
    const std::string elsewhere = TemporaryHome::makeFolder(TemporaryHome::scratch("elsewhere"));
    TemporaryHome::makeLink(".local", elsewhere);
    TemporaryHome::pretendHomeIs(TemporaryHome::makeLink(TemporaryHome::scratch("link"), TemporaryHome::path()) + "/");
    EXPECT_EQ(UserFolders::home(), TemporaryHome::path());
    EXPECT_EQ(UserFolders::data(), elsewhere + "/share");
}
