#include "platform/system/Subprocess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <csignal>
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

TEST(Launch, WithoutADisplaySaysSoInOneLine) {
    for (const char* display : {"DISPLAY=", "DISPLAY=:9999"}) {
        const auto run = Subprocess::run("/usr/bin/env", {"-u", "QT_QPA_PLATFORM", display, SORRELWICK_PROGRAM});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.output, MatchesRegex("Sorrelwick [^\n]*display[^\n]*\n"));
    }
}

} // namespace
