// A put-back or a deletion cut short on a disk that is away, finished while the window is open once the disk is
// mounted again.

#include "core/cleanup/Journaled.h"
#include "core/text/Home.h"
#include "platform/system/UserFolders.h"
#include "tests/app/model/ModelTest.h"
#include "tests/support/DiskImage.h"
#include "tests/support/FileSteps.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/OrdinaryUser.h"

#include <chrono>
#include <fmt/format.h>
#include <thread>

using namespace testing;
using namespace TemporaryHome;
using Outcome = CleanupRecord::Outcome;

namespace {

/// Runs the body in a child process that is killed as it is about to act on an item at its private name.
void killedAtAct(const std::function<void()>& body) {
    const bool hasEnded = KilledAtStep::run(
        [](const FileSteps::Step& step) {
            const bool isPrivate = step.name.starts_with(".sorrelwick-") && !step.name.ends_with(".trashinfo");
            return isPrivate && (step.kind == FileSteps::Kind::rename || step.kind == FileSteps::Kind::unlink);
        },
        body);
    ASSERT_FALSE(hasEnded) << "It ran to its end.";
}

TEST(CutShort, AnOperationOnADiskThatIsAwayIsFinishedWhenTheDiskIsMountedWhileTheWindowIsOpen) {
    for (const bool isDeletion : {false, true}) {
        SCOPED_TRACE(isDeletion ? "a deletion" : "a put-back");
        withPrivateMounts([&] {
            const auto disk = DiskImage::make({"mkfs.ext4", "-q"}, "stick");
            if (!disk) GTEST_SKIP() << "No loop device or mkfs.ext4 here.";
            if (!addUuidLink(disk->uuid(), disk->device())) GTEST_SKIP() << "/dev/disk can't be made here.";
            const std::string stick = scratch("media/u/STICK");
            ASSERT_TRUE(mountDisk(*disk, "ext4", stick));
            const std::string history = UserFolders::applicationSupport() + "/History.json";
            {
                HistoryStore store(UserHome::ofThisProcess(), history);
                const auto run = Journaled::cleanup(
                    {CleanupItem{.paths = {write(stick + "/a.txt", "mine")}}}, {},
                    [](const std::string&) { return SafetyVerdict::allowed(); }, Home::path(), store,
                    CleanupSession{.date = Dates::now()});
                ASSERT_EQ(run.session.records.at(0).outcome, Outcome::trashed);
                ASSERT_EQ(store.save({run.session}), std::nullopt);
            }
            killedAtAct([&] {
                HistoryStore store(UserHome::ofThisProcess(), history);
                const CleanupRecord record = store.load().at(0).records.at(0);
                if (isDeletion) {
                    std::ignore = Journaled::deleteForGood({record}, Home::path(), store);
                } else {
                    std::ignore = Journaled::putBack(record, Home::path(), store);
                }
            });
            unmountDisk(stick);

            ManualScheduler scheduler;
            TestModel model(scheduler);
            model.launch();
            scheduler.settle();
            const std::string operation = isDeletion ? "Its deletion" : "Its put-back";
            const auto record = [&] { return model->history().at(0).records.at(0); };
            EXPECT_EQ(record().outcome, Outcome::trashed);
            EXPECT_EQ(record().message,
                      operation + " was cut short, and is finished once its disk is connected again.");

            ASSERT_TRUE(mountDisk(*disk, "ext4", stick));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (record().outcome == Outcome::trashed && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                scheduler.settle();
            }
            EXPECT_EQ(record().outcome, isDeletion ? Outcome::deleted : Outcome::restored);
            EXPECT_EQ(record().message, operation + " was cut short, and was finished later.");
            EXPECT_EQ(read(stick + "/a.txt"), isDeletion ? std::nullopt : std::optional<std::string>("mine"));
            model.quit();
            unmountDisk(stick);
        });
    }
}

} // namespace
