#include "core/memory/BackgroundAnalyzer.h"
#include "core/memory/MemoryLimit.h"
#include "platform/base/Collections.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>

namespace {

using namespace testing;
using namespace BackgroundAnalyzer;
using Kind = BackgroundEntry::Kind;

constexpr Date now = 1'000'000;

/// A program of one process, started a moment ago by some shell.
MemoryConsumer program(const std::string& path, Pid pid = 7, std::uint64_t footprint = 100) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const ProcessMemory process{.pid = pid,
                                .name = name,
                                .path = path,
                                .footprint = footprint,
                                .started = now,
                                .parentPID = 2,
                                .arguments = {path},
                                .argumentsComplete = true,
                                .workingDirectory = "/w",
                                .execPath = path};
    return {.id = path,
            .name = name,
            .appPath = process.appPath(),
            .pids = {pid},
            .footprint = footprint,
            .processes = {process}};
}

MemoryConsumer agedBy(Seconds age, double cpuSeconds, MemoryConsumer consumer) {
    consumer.processes[0].started = now - age;
    consumer.processes[0].cpuSeconds = cpuSeconds;
    return consumer;
}

BackgroundEntry entryOf(const MemoryConsumer& consumer, const JobLabels& jobs = {}, const AppPresences& presence = {},
                        const LimitBytes& limits = {}) {
    return analyze({consumer}, presence, jobs, limits, WindowCounts(), now).background.at(0);
}

std::vector<std::string> chips(const BackgroundEntry& entry) {
    return mapped(entry.reasons,
                  [&](const auto& reason) { return text(reason) + (entry.isStrong(reason) ? "!" : ""); });
}

TEST(ProgramNames, WordsAndUpdaters) {
    EXPECT_THAT(words("com.HTTPServer-macOS15Helper Größe"),
                ElementsAre("com", "http", "server", "mac", "os", "15", "helper", "größe"));
    for (const char* name : {"UpdateChecker", "GOOGLESOFTWAREUPDATE", "com.a.autoupdate.b", "ShipIt"})
        EXPECT_TRUE(isUpdaterName(name)) << name;
    for (const char* name : {"", "Updates", "updatedb"})
        EXPECT_FALSE(isUpdaterName(name)) << name;
}

TEST(EssentialPrograms, ByNameButNeverByTheUsersOwnFolder) {
    for (const char* path : {"/opt/Karabiner-Elements", "/home/u/Little Snitch/x", "/Library/Audio/Plug-Ins/x",
                             "/opt/com.hp.x", "/opt/gpg-agent", "/opt/Emacs-29.1"})
        EXPECT_TRUE(isEssential(program(path), {})) << path;
    for (const char* path : {"/Users/karabiner/bin/tool", "/home/cisco/bin/tool", "/opt/tmux-next", "/opt/tmux-"})
        EXPECT_FALSE(isEssential(program(path), {})) << path;
    EXPECT_TRUE(isEssential(program("/opt/tool"), {"com.example.vpn"}));
}

TEST(EssentialPrograms, AskingWhileTheProgramExitsReadsNothingFreed) {
    // A sample's thread is not waited for as the program exits; it asks until the very end.
    EXPECT_EXIT(
        {
            std::atomic<bool> asked = false;
            std::thread([&] {
                for (;;) {
                    BackgroundAnalyzer::namesSomethingEssential("/usr/bin/cupsd");
                    asked = true;
                }
            }).detach();
            while (!asked)
                std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(BackgroundAnalyzer, Kinds) {
    const MemoryConsumer app = program("/A.app/Contents/MacOS/A");
    EXPECT_EQ(entryOf(app, {}, {{"/A.app", {AppPresence::Kind::menuBar}}}).kind, Kind::menuBarApp);
    EXPECT_THAT(chips(entryOf(app, {}, {{"/A.app", {}}})), ElementsAre("No windows open"));
    EXPECT_EQ(entryOf(app).kind, Kind::agent);
    EXPECT_THAT(chips(entryOf(program("/A.app/Contents/helper"))), ElementsAre("helper isn't open!"));
    EXPECT_EQ(entryOf(program("/opt/W.appex/w")).kind, Kind::managedByMacOS);
    EXPECT_TRUE(entryOf(program("/System/Applications/News.app/Contents/helper")).isPartOfMacOS());
    EXPECT_EQ(entryOf(program("/opt/tool")).kind, Kind::tool);

    const BackgroundEntry service = entryOf(program("/opt/redis"), {{7, "homebrew.mxcl.redis"}});
    EXPECT_EQ(std::tuple(service.kind, service.formula, service.limitKey()),
              std::tuple(Kind::service, "redis", "job:homebrew.mxcl.redis"));
    EXPECT_EQ(service.ownJob, LaunchJobRef{"homebrew.mxcl.redis"});
}

TEST(BackgroundAnalyzer, ProgramsWithWindowsAreApps) {
    const std::vector consumers{program("/A.app/Contents/MacOS/A", 1), program("/opt/plot", 2),
                                program("/opt/tool", 3)};
    const auto apps = [&](const std::optional<WindowCounts>& windows) {
        const AppPresences presence{{"/A.app", {.windowsKnown = windows.has_value()}}};
        return mapped(analyze(consumers, presence, {}, {}, windows, now).apps, &MemoryConsumer::name);
    };
    EXPECT_THAT(apps(WindowCounts{{2, 1}}), ElementsAre("plot"));
    EXPECT_THAT(apps(std::nullopt), ElementsAre("A"));
}

TEST(BackgroundAnalyzer, ReasonsAtTheirThresholds) {
    const MemoryConsumer tool = program("/opt/tool");
    EXPECT_THAT(chips(entryOf(agedBy(259'199, 0, tool))), IsEmpty());
    EXPECT_THAT(chips(entryOf(agedBy(345'600, 200, tool))), IsEmpty());
    EXPECT_THAT(chips(entryOf(agedBy(345'600, 100, tool))), ElementsAre("Idle for 4 days!"));
    EXPECT_THAT(chips(entryOf(agedBy(345'600, 100, tool), {{7, "com.a.updater"}})),
                ElementsAre("Only checks for updates!", "Idle for 4 days"));
    EXPECT_THAT(chips(entryOf(program("/opt/tool", 7, (1 << 30) - 1))), IsEmpty());

    MemoryConsumer big = program("/opt/tool", 7, 1 << 30);
    big.processes[0].parentPID = 1;
    const std::string key = MemoryLimit::identity(big, {}).key;
    EXPECT_THAT(chips(entryOf(big, {}, {}, {{key, 1 << 30}})),
                ElementsAre("Left running by a program that has closed", "Uses a lot of memory"));
    EXPECT_EQ(chips(entryOf(big, {}, {}, {{key, 1 << 29}})).at(0), "Over its 512 MB limit!");

    big.processes[0].arguments.clear();
    EXPECT_THAT(entryOf(big, {}, {}, {{MemoryLimit::identity(big, {}).key, 1}}).strongReasons(), IsEmpty());
}

TEST(BackgroundAnalyzer, OnlyWhatNobodyReliesOnIsUnneededAndComesFirst) {
    std::vector consumers{program("/opt/updater", 1, 50), program("/opt/updater", 2, 40),
                          program("/opt/updater", 3, 30), program("/opt/updater", 4, 10), program("/opt/tool", 5, 60)};
    consumers[0].processes[0].role = ProcessRole::kept;
    consumers[1].processes[0].hasTerminal = true;
    const auto entries = analyze(consumers, {}, {{3, "com.apple.x"}}, {}, WindowCounts(), now).background;

    EXPECT_THAT(mapped(entries, [](const auto& entry) { return entry.consumer.pids[0]; }), ElementsAre(4, 5, 1, 2, 3));
    EXPECT_EQ(std::ranges::count_if(entries, &BackgroundEntry::probablyUnneeded), 1);
    EXPECT_THAT(chips(entries[0]), ElementsAre("Only checks for updates!", "4 copies running"));
}

TEST(BackgroundAnalyzer, AnInterpretersCopiesAreThoseOfOneScript) {
    const auto running = [](const std::string& script, Pid pid) {
        MemoryConsumer consumer = program("/usr/bin/python3.11", pid);
        consumer.processes[0].arguments = {"python3", script};
        consumer.processes[0].workingDirectory = "/home/u";
        return consumer;
    };
    const auto reasons = [](const std::vector<MemoryConsumer>& consumers) {
        return mapped(analyze(consumers, {}, {}, {}, WindowCounts(), now).background, chips);
    };
    // Three scripts that one interpreter runs are three programs, not three copies of one.
    EXPECT_THAT(reasons({running("/home/u/bin/notes.py", 1), running("/home/u/hog.py", 2),
                         running("/home/u/bin/clipkeeper", 3)}),
                Each(IsEmpty()));
    EXPECT_THAT(reasons({running("/home/u/hog.py", 1), running("hog.py", 2), running("/home/u/hog.py", 3),
                         running("/home/u/bin/notes.py", 4)}),
                ElementsAre(ElementsAre("3 copies running"), ElementsAre("3 copies running"),
                            ElementsAre("3 copies running"), IsEmpty()));
}

} // namespace
