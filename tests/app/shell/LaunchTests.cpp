#include "core/cleanup/HistoryStore.h"
#include "platform/base/Path.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace testing;

namespace {

/// The program catches SIGTERM once it holds the lock and is about to open its window.
bool catchesQuitSignals(const ChildProcess& program) {
    std::ifstream status("/proc/" + std::to_string(program.pid()) + "/status");
    for (std::string word; status >> word;)
        if (std::uint64_t caught = 0; word == "SigCgt:" && status >> std::hex >> caught)
            return caught >> (SIGTERM - 1) & 1;
    return false;
}

TEST(Launch, SignalsTakeTheRoadOfQuit) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        const std::string folder = "run " + std::to_string(signal);
        ChildProcess program(
            {"env", "--default-signal", SORRELWICK_PROGRAM, "--selftest", TemporaryHome::path(folder)});
        ASSERT_TRUE(eventually([&] { return catchesQuitSignals(program); }));
        kill(program.pid(), signal);
        EXPECT_EQ(program.wait(), 0);
    }
}

TEST(Launch, SecondOneLeavesTheFirstToWorkAlone) {
    ChildProcess first({SORRELWICK_PROGRAM});
    ASSERT_TRUE(eventually([&] { return catchesQuitSignals(first); }));
    EXPECT_EQ(Subprocess::run(SORRELWICK_PROGRAM, {}, {.timeout = 60}).status, 0);

    const auto snapshot = Subprocess::run(SORRELWICK_PROGRAM, {"--snapshot", TemporaryHome::path("shots")});
    EXPECT_EQ(snapshot.status, 1);
    EXPECT_THAT(snapshot.output, HasSubstr("already running"));
    EXPECT_FALSE(TemporaryHome::exists("shots"));

    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

TEST(Launch, AStartThatCantTakeTheLockLeavesARunningCleanupsJournalAlone) {
    // A cleanup runs, and its journal is on the disk; then the lock file gets in a state where it can't be taken.
    const std::string folder = UserFolders::applicationSupport();
    HistoryStore store;
    ASSERT_EQ(store.beginJournal(CleanupSession{}), std::nullopt);
    ASSERT_EQ(store.journal({.title = "a", .originalPath = TemporaryHome::path("a")}), std::nullopt);
    const std::string journal = Path::append(folder, "Cleanup in progress.jsonl");
    const auto running = TemporaryHome::read(journal);
    ASSERT_TRUE(running);
    TemporaryHome::makeLink(InstanceLock::lockPath(folder), TemporaryHome::path("nowhere"));

    for (const auto& arguments : {std::vector<std::string>(), {"--snapshot", TemporaryHome::path("shots")}}) {
        const auto start = Subprocess::run(SORRELWICK_PROGRAM, arguments, {.timeout = 30});
        EXPECT_EQ(start.status, 1);
        EXPECT_THAT(start.output, HasSubstr("can't tell whether it is already running, because its lock file " +
                                            InstanceLock::lockPath(folder) + " can't be used: it is a link."));
        EXPECT_EQ(TemporaryHome::read(journal), running);
        EXPECT_FALSE(std::filesystem::exists(Path::append(folder, "History.json")));
    }
}

struct ArgumentCase {
    std::vector<std::string> arguments;
    int status;
    Matcher<const std::string&> output;
    Matcher<const std::string&> errors;
};

/// A mistake is named in one line, and the usage follows.
Matcher<const std::string&> refusal(const std::string& why) {
    return AllOf(StartsWith(why + "\n\nUsage: sorrelwick [ARGUMENT...]\n"), HasSubstr("\n  --scan PATH "));
}

TEST(Launch, ChecksItsArgumentsBeforeAnythingStarts) {
    const std::string shots = TemporaryHome::path("shots");
    const auto usage = AllOf(StartsWith("Usage: sorrelwick [ARGUMENT...]\n\n  --dark, --light "),
                             HasSubstr("\n  --snapshot FOLDER "), HasSubstr("\n  --version "), HasSubstr("-session"));
    const ArgumentCase cases[] = {
        {{"--help"}, 0, usage, IsEmpty()},
        {{"-h"}, 0, usage, IsEmpty()},
        {{"--dark", "-platform", "xcb", "--help"}, 0, usage, IsEmpty()},
        {{"--version"}, 0, Eq("Sorrelwick " SORRELWICK_VERSION "\n"), IsEmpty()},
        {{"--bogus"}, 2, IsEmpty(), refusal("There is no argument “--bogus”.")},
        {{"-style", "fusion", "overview"}, 2, IsEmpty(), refusal("There is no argument “overview”.")},
        {{"--help", "--bogus"}, 2, IsEmpty(), refusal("There is no argument “--bogus”.")},
        {{"--scan"}, 2, IsEmpty(), refusal("“--scan” needs a path after it.")},
        {{"--snapshot", shots, "--scan", "--dark"}, 2, IsEmpty(), refusal("“--scan” needs a path after it.")},
        {{"--snapshot", shots, "--scan", ""}, 2, IsEmpty(), refusal("The path after “--scan” is empty.")},
        {{"--snapshot", ""}, 2, IsEmpty(), refusal("The path after “--snapshot” is empty.")},
        {{"--selftest", ""}, 2, IsEmpty(), refusal("The path after “--selftest” is empty.")},
        {{"--snapshot", shots, "--screen"}, 2, IsEmpty(), refusal("“--screen” needs a picture's name after it.")},
        {{"--snapshot", shots, "--screen", "nosuchscreen"},
         2,
         IsEmpty(),
         refusal("There is no picture called “nosuchscreen”. These are: welcome, overview, explore, videos, images, "
                 "documents, audio, archives, installers, developer, junk, largeFiles, apps, memory, cleanup, "
                 "history, developer-expanded, explore-deep, select-all, review-search, memory-live, "
                 "memory-history, settings, dock, uninstall-sheet, result-sheet.")},
        {{"--screen", "overview"}, 2, IsEmpty(), refusal("“--screen” is read only with “--snapshot”.")},
        {{"--selftest", shots, "-platform"}, 2, IsEmpty(), refusal("“-platform” needs a platform's name after it.")},
        {{"--selftest", shots, "-session", "1234", "--bogus"},
         2,
         IsEmpty(),
         refusal("There is no argument “--bogus”.")},
    };
    for (const auto& [arguments, status, output, errors] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::vector<std::string> command = {
            "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto run = Subprocess::run("/usr/bin/env", command, {.timeout = 60, .separateErrors = true});
        EXPECT_EQ(run.status, status);
        EXPECT_THAT(run.output, output);
        EXPECT_THAT(run.errors, errors);
        // Neither the lock nor a snapshot made its folder.
        EXPECT_FALSE(TemporaryHome::exists("shots"));
    }
}

TEST(Launch, TakesTheToolkitsOwnArguments) {
    // As a session manager restores a session, with the toolkit's arguments in either spelling.
    const auto run =
        Subprocess::run("/usr/bin/env",
                        {"-u", "QT_QPA_PLATFORM", SORRELWICK_PROGRAM, "--snapshot", TemporaryHome::path("shots"),
                         "--screen", "dock", "-reverse", "--style=fusion", "-session", "1234_5678"},
                        {.timeout = 120, .separateErrors = true});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(TemporaryHome::exists("shots/40-dock-normal.png"));
}

TEST(Launch, WithoutADisplaySaysSoInOneLine) {
    for (const char* display : {"DISPLAY=", "DISPLAY=:9999"}) {
        const auto run = Subprocess::run("/usr/bin/env", {"-u", "QT_QPA_PLATFORM", display, SORRELWICK_PROGRAM});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.output, MatchesRegex("Sorrelwick [^\n]*display[^\n]*\n"));
    }
}

} // namespace
