#include "core/processes/HelperProgram.h"
#include "core/processes/MemoryStats.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "tests/core/processes/RealProcesses.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OrdinaryUser.h"

#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace testing;
using Command = std::vector<std::string>;

bool isReady() {
    return eventually([] { return TemporaryHome::exists("ready"); });
}

TEST(MemoryStats, AgreesWithFree) {
    // Other programs take and release memory all the while, so the two may need several tries to see the same.
    EXPECT_TRUE(eventually([] {
        const std::string table = HelperProgram::run(*Subprocess::find("free"), {"-b"}, {}, false).output;
        const MemorySnapshot snapshot = MemoryStats::current();
        const auto row = Strings::words(Strings::lines(table).at(1));
        const std::int64_t total = *Strings::wholeNumber(row.at(1));
        const std::int64_t used = total - *Strings::wholeNumber(row.at(6));
        return std::cmp_equal(snapshot.total, total) && std::abs(std::int64_t(snapshot.used()) - used) < total / 200;
    }));
    EXPECT_LT(MemoryStats::bootDate().value(), Dates::now());
}

TEST(ProcessList, FootprintIsTheMemoryAProcessHasTouched) {
    const ChildProcess child(Command{"/usr/bin/python3", "-c",
                                     "import mmap, time; untouched = mmap.mmap(-1, 1 << 30); "
                                     "touched = b'x' * 500_000_000; open('ready', 'w'); time.sleep(600)"});
    ASSERT_TRUE(isReady());
    const ProcessMemory process = listed(child.pid());
    EXPECT_THAT(process.footprint, AllOf(Gt(500'000'000u), Lt(540'000'000u)));
    EXPECT_EQ(process.parentPID, getpid());
    EXPECT_NEAR(process.started.value(), Dates::now(), 300);
    EXPECT_FALSE(process.hasTerminal);
    EXPECT_THROW(listed(getpid()), std::runtime_error);
}

TEST(ProcessList, RecognisesScriptsOfInterpretersStartedByBareName) {
    TemporaryHome::write("script.py", "import time; open('ready', 'w'); time.sleep(600)");
    TemporaryHome::write("script.js", "require('fs').writeFileSync('ready', ''); setTimeout(() => {}, 600000)");
    for (const auto& [interpreter, script] : {std::pair("python3", "script.py"), std::pair("node", "script.js")}) {
        std::filesystem::remove(TemporaryHome::path("ready"));
        const ChildProcess child(Command{"env", "PATH=/nowhere:/usr/bin", interpreter, script, "--port", "80"});
        ASSERT_TRUE(isReady()) << interpreter;

        const ProcessMemory process = listed(child.pid());
        EXPECT_EQ(process.name, interpreter);
        EXPECT_EQ(process.execPath, std::string("/usr/bin/") + interpreter);
        EXPECT_EQ(process.script(), TemporaryHome::path(script));
        EXPECT_EQ(process.invocation(),
                  ProcessMemory::Invocation(ProcessMemory::Known{{script, "--port", "80"}, TemporaryHome::path()}));
        EXPECT_EQ(process.role, ProcessRole::own);
    }
}

TEST(ProcessList, AProcessOutlivesItsExecutableBeingMovedOrReplaced) {
    const std::string path = installSleeper("a-server-with-a-long-name");
    const ChildProcess child(Command{path, "600"});
    const ProcessMemory before = listed(child.pid());
    EXPECT_EQ(before.name, "a-server-with-a-long-name");

    std::filesystem::rename(path, path + ".old");
    EXPECT_TRUE(ProcessList::isSame(before));
    std::filesystem::rename(path + ".old", path);
    std::filesystem::rename(installSleeper("update"), path);
    EXPECT_TRUE(ProcessList::isSame(before));
    EXPECT_EQ(listed(child.pid()).path, path);
    EXPECT_EQ(listed(child.pid()).invocation(), before.invocation());
}

/// Runs a copy of sleep from a sealed memory file, under the first argument given.
ChildProcess fromMemoryFile(const std::string& calledAs) {
    const std::string program = Files::read("/bin/sleep", 1 << 26).value();
    return ChildProcess([&] {
        const int file = memfd_create("sealed-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (file < 0 || write(file, program.data(), program.size()) != std::ssize(program)) _exit(127);
        fcntl(file, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
        const char* const arguments[] = {calledAs.c_str(), "600", nullptr};
        fexecve(file, const_cast<char* const*>(arguments), environ);
        _exit(127);
    });
}

TEST(ProcessList, AProgramWithoutAFileIsNamedByItsFirstArgumentWhichDecidesNothing) {
    const ChildProcess shell(fromMemoryFile("/usr/bin/gnome-shell"));
    const ChildProcess copy(fromMemoryFile("bash"));
    // Each has run its memory file once it is listed by it; the first started need not be the first there.
    ASSERT_TRUE(eventually([&] {
        return listed(shell.pid()).path.starts_with("/memfd:") && listed(copy.pid()).path.starts_with("/memfd:");
    }));

    const ProcessMemory process = listed(shell.pid());
    EXPECT_TRUE(process.path.starts_with("/memfd:sealed-test")) << process.path;
    EXPECT_TRUE(process.executableIsGone);
    EXPECT_EQ(process.name, "gnome-shell");
    // A desktop shell's name makes a program of the session; claimed by one without a file, it makes nothing.
    EXPECT_EQ(process.role, ProcessRole::own);
    EXPECT_FALSE(process.script());
    EXPECT_EQ(listed(copy.pid()).name, "bash");
    EXPECT_EQ(listed(copy.pid()).role, ProcessRole::own);
}

TEST(ProcessList, WhatServesAnAppImageIsKept) {
    const ChildProcess server(Command{installSleeper("Editor-1.2.AppImage"), "600"});
    EXPECT_EQ(listed(server.pid()).role, ProcessRole::kept);
}

TEST(ProcessList, AProcessThatBecomesAnotherProgramIsNotTheSame) {
    const ChildProcess child(Command{"sh", "-c", ": > ready; until [ -e go ]; do sleep 0.01; done; exec sleep 600"});
    ASSERT_TRUE(isReady());
    const ProcessMemory shell = listed(child.pid());
    TemporaryHome::write("go");
    EXPECT_TRUE(eventually([&] { return !ProcessList::isSame(shell); }));
}

TEST(ProcessList, SignalsOnlyTheVeryProcessThatWasRead) {
    ChildProcess child(Command{"sleep", "600"});
    const ProcessMemory process = listed(child.pid());
    ProcessMemory earlierOwnerOfItsID = process;
    earlierOwnerOfItsID.startStamp -= 10'000;
    ProcessMemory ofTheSession = process;
    ofTheSession.role = ProcessRole::session;

    EXPECT_EQ(ProcessList::send(Signal::kill, earlierOwnerOfItsID).error(), ESRCH);
    EXPECT_EQ(ProcessList::send(Signal::kill, ofTheSession).error(), EPERM);
    EXPECT_EQ(ProcessList::send(Signal::kill, {.pid = -1, .role = ProcessRole::own}).error(), ESRCH);
    EXPECT_TRUE(ProcessList::send(Signal::terminate, process));

    // Nobody has collected it yet, and it must already count as ended.
    EXPECT_TRUE(eventually([&] { return !ProcessList::process(child.pid()); }));
    EXPECT_EQ(ProcessList::send(Signal::kill, process).error(), ESRCH);
    EXPECT_EQ(child.wait(), -SIGTERM);
}

TEST(ProcessList, AnOrdinaryUserSeesNeitherOthersNorInsideProtectedProcesses) {
    asOrdinaryUser([startedAsRoot = getuid() == 0] {
        const ChildProcess open(Command{"sleep", "600"});
        const ChildProcess guarded([] {
            prctl(PR_SET_DUMPABLE, 0);
            pause();
        });
        EXPECT_EQ(listed(open.pid()).role, ProcessRole::kept);
        EXPECT_TRUE(eventually([&] { return listed(guarded.pid()).role == ProcessRole::session; }));
        if (startedAsRoot) {
            EXPECT_FALSE(ProcessList::process(getppid()));
            EXPECT_THROW(listed(getppid()), std::runtime_error);
        }
    });
}

TEST(ProcessList, OpenFilesLeaveOutWhatIsDeletedOrNoFile) {
    const ChildProcess child(Command{"sh", "-c", "exec 7>'kept (deleted)' 8>gone; rm gone; : > ready; sleep 600"});
    ASSERT_TRUE(isReady());
    const auto files = Processes::openFiles(child.pid());
    EXPECT_THAT(files, Contains(TemporaryHome::path("kept (deleted)")));
    EXPECT_THAT(files, Each(AllOf(StartsWith("/"), Not(HasSubstr("/gone")))));
}

TEST(HelperProgram, RepairsOutputThatIsNotText) {
    EXPECT_EQ(HelperProgram::run("/bin/sh", {"-c", "printf 'a\\377b'"}, 60, false).output, "a\uFFFDb");
}

} // namespace
