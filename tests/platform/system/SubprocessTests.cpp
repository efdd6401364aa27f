#include "platform/base/Strings.h"
#include "platform/system/Subprocess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>
#include <unistd.h>

namespace {

using Subprocess::Result;

Result shell(const std::string& script, const Subprocess::Options& options = {}) {
    return Subprocess::run("/bin/sh", {"-c", script}, options);
}

TEST(Subprocess, GivesStatusAndStreamsTogetherOrApart) {
    const std::string script = "cat; echo one; echo two >&2; echo three; exit 3";
    EXPECT_EQ(shell(script), (Result{3, "one\ntwo\nthree\n", ""}));
    EXPECT_EQ(shell(script, {.separateErrors = true}), (Result{3, "one\nthree\n", "two\n"}));
    EXPECT_EQ(shell("kill -9 $$").status, 9);
}

TEST(Subprocess, TellsWhyAProgramCouldNotStart) {
    EXPECT_EQ(Subprocess::run("/no/such", {}), (Result{-1, "", "/no/such: No such file or directory"}));
    EXPECT_EQ(Subprocess::startDetached("no-such-program", {}).error(), ENOENT);
    EXPECT_EQ(Subprocess::startDetached("true", {}, "/no/such/folder").error(), ENOENT);
}

TEST(Subprocess, TakesMegabytesOnBothPipes) {
    const Result result =
        shell("head -c 3000000 /dev/zero >&2; head -c 5000000 /dev/zero; head -c 1000000 /dev/zero >&2",
              {.separateErrors = true});
    EXPECT_EQ(result.output.size(), 5'000'000u);
    EXPECT_EQ(result.errors.size(), 4'000'000u);
}

TEST(Subprocess, EndsAProgramThatOverrunsItsTimeOut) {
    for (const char* script : {"exec sleep 600", "trap '' TERM; exec sleep 600", "exec yes >/dev/null"}) {
        const Result result = shell(script, {.timeout = 0.1, .grace = 0.1, .readingWaitAfterTimeout = 60});
        EXPECT_EQ(result, (Result{.status = -1, .timedOut = true})) << script;
    }
}

TEST(Subprocess, DoesNotWaitForAGrandchildThatKeepsThePipeOpen) {
    const std::string gate = TemporaryHome::write("gate");
    EXPECT_EQ(shell("echo early; while [ -e " + gate + " ]; do sleep 0.05; done &", {.readingWait = 0.05}), Result());
}

TEST(Subprocess, ADetachedProgramIsNotOurChild) {
    ASSERT_TRUE(Subprocess::startDetached("sh", {"-c", "echo $PPID > tmp; mv tmp parent"}, TemporaryHome::path()));
    ASSERT_TRUE(eventually([] { return TemporaryHome::exists("parent"); }));
    EXPECT_NE(Strings::trimmed(*TemporaryHome::read("parent")), std::to_string(getpid()));
}

} // namespace
