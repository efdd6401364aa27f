#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/Preferences.h"
#include "platform/system/UserFolders.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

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
    EXPECT_TRUE(first->takeKnocks());
    EXPECT_FALSE(first->takeKnocks());

    first.reset();
    EXPECT_TRUE(InstanceLock::acquire(folder));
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

TEST(UserFolders, AreFreeOfLinksEvenBeforeTheyExist) {
    const std::string elsewhere = TemporaryHome::makeFolder(TemporaryHome::scratch("elsewhere"));
    TemporaryHome::makeLink(".local", elsewhere);
    TemporaryHome::pretendHomeIs(TemporaryHome::makeLink(TemporaryHome::scratch("link"), TemporaryHome::path()) + "/");
    EXPECT_EQ(UserFolders::home(), TemporaryHome::path());
    EXPECT_EQ(UserFolders::data(), elsewhere + "/share");
}
