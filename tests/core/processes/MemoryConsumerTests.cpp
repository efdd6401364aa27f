#include "core/processes/MemoryConsumer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace {

using namespace testing;
using Groups = std::map<std::string, std::vector<Pid>>;

ProcessMemory process(Pid pid, Pid parent, const std::string& path, bool hasTerminal = false) {
    return {.pid = pid,
            .name = path.substr(path.rfind('/') + 1),
            .path = path,
            .footprint = 10,
            .started = pid,
            .startStamp = std::uint64_t(pid),
            .parentPID = parent,
            .hasTerminal = hasTerminal};
}

ProcessMemory workingFor(Pid responsible, ProcessMemory process) {
    process.responsiblePID = responsible;
    return process;
}

ProcessMemory as(ProcessRole role, ProcessMemory process) {
    process.role = role;
    return process;
}

Groups grouped(const std::vector<ProcessMemory>& processes, const MemoryConsumer::RunningApps& apps = {}) {
    Groups groups;
    for (const MemoryConsumer& consumer : MemoryConsumer::group(processes, apps, {}, 0))
        groups[consumer.name] = consumer.pids;
    return groups;
}

TEST(MemoryConsumer, AnAppTakesItsHelpersButNotWhatRunsInATerminal) {
    const std::string tool = "/Applications/Tool.app", inner = tool + "/Contents/Applications/Inner.app";
    const Groups groups = grouped(
        {
            process(9, 17, "/opt/grandchild"),
            process(10, 1, tool + "/Contents/MacOS/Tool"),
            process(11, 1, tool + "/Contents/Helper.app/Contents/MacOS/Helper"),
            process(12, 10, inner + "/Contents/MacOS/Inner"),
            process(13, 1, inner + "/Contents/XPCServices/service"),
            workingFor(10, process(14, 1, "/System/Library/WebContent")),
            process(15, 1, "/System/Library/daemon"),
            process(16, 10, tool + "/Contents/Resources/cli", true),
            process(17, 10, tool + "/Contents/Developer/compiler"),
            process(18, 1, tool + "/Contents/Developer/indexer"),
            process(19, 1, "/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder"),
            process(20, 1, "/Library/K.framework/Agent.app/Contents/MacOS/agent"),
            workingFor(22, process(21, 1, "/Applications/Closed.app/Contents/Library/login")),
            process(22, 1, "/private/tmp/copy/Contents/MacOS/Closed"),
        },
        {{10, {tool, "The Tool"}}, {11, {tool + "/Contents/Helper.app", "Helper", false}}, {12, {inner, "Inside"}}});
    EXPECT_EQ(groups, (Groups{{"The Tool", {10, 11, 14, 17, 9}},
                              {"Inside", {12, 13}},
                              {"cli", {16}},
                              {"indexer", {18}},
                              {"agent", {20}},
                              {"Closed", {21, 22}}}));
}

TEST(MemoryConsumer, RolesKeepTheSessionOutAndPackagedProgramsIn) {
    using enum ProcessRole;
    const Groups groups = grouped(
        {
            as(session, process(10, 1, "/usr/bin/session")),
            as(session, process(11, 10, "/usr/bin/panel")),
            as(kept, process(12, 11, "/usr/bin/terminal")),
            as(kept, process(13, 12, "/usr/libexec/pty-helper")),
            as(kept, process(14, 12, "/usr/bin/bash", true)),
            as(own, process(16, 15, "/home/u/worker")),
            as(own, process(15, 14, "/usr/bin/node", true)),
            as(kept, process(17, 10, "/usr/bin/applet")),
        },
        {{11, {"/usr/share/applications/panel.desktop", "Panel"}},
         {12, {"/usr/share/applications/t.desktop", "Terminal"}}});
    EXPECT_EQ(groups, (Groups{{"Terminal", {12, 13}}, {"bash", {14}}, {"node", {15, 16}}, {"applet", {17}}}));
}

TEST(MemoryConsumer, NoProcessIsCountedTwiceInAVeryLongChain) {
    std::vector<ProcessMemory> chain;
    for (Pid pid = 100; pid < 140; ++pid)
        chain.push_back(process(pid, pid - 1, "/opt/link"));
    std::multiset<Pid> counted;
    for (const MemoryConsumer& consumer : MemoryConsumer::group(chain, {}, {}, 0))
        counted.insert(consumer.pids.begin(), consumer.pids.end());
    EXPECT_THAT(counted, SizeIs(chain.size()));
}

TEST(MemoryConsumer, WithRolesAFolderNamedLikeABundleIsNoApp) {
    using enum ProcessRole;
    const Groups groups = grouped({as(own, process(10, 1, "/home/u/.local/editor.app/bin/editor")),
                                   as(own, process(11, 10, "/home/u/.local/editor.app/bin/helper")),
                                   as(own, process(12, 1, "/home/u/code/example.app/server"))},
                                  {{10, {"/home/u/.local/share/applications/editor.desktop", "Editor"}}});
    EXPECT_EQ(groups, (Groups{{"Editor", {10, 11}}, {"server", {12}}}));
}

TEST(MemoryConsumer, LargestFirstWithBaselinesAndMainProcess) {
    std::vector processes{process(5, 1, "/opt/small"), process(7, 1, "/A.app/Contents/helper"),
                          process(9, 1, "/A.app/Contents/MacOS/A")};
    const auto read = [&] {
        return MemoryConsumer::group(processes, {{9, {"/A.app", "A", true, "com.a"}}}, {{"/A.app", {50, 40}}}, 100);
    };
    const auto before = read();
    ASSERT_THAT(before, ElementsAre(Field(&MemoryConsumer::id, "/A.app"), Field(&MemoryConsumer::id, "pid:5:small")));
    EXPECT_EQ(std::tuple(before[0].growth(), before[0].watchedFor, before[0].started, before[0].root()->pid),
              std::tuple(-30, 60, 7, 9));
    EXPECT_THAT(before[0].bundleIDs, ElementsAre("com.a"));
    EXPECT_EQ(before[1].growth(), 0);

    processes[2].startStamp += 1;
    EXPECT_FALSE(read()[0].isSameProgram(before[0]));
    EXPECT_TRUE(read()[1].isSameProgram(before[1]));
}

} // namespace

TEST(MemoryConsumer, AProgramThatAnInterpreterRunsIsCalledByItsScriptWithTheInterpreterBeside) {
    const auto running = [](Pid pid, const std::string& path, std::vector<std::string> arguments,
                            std::string entryName = "") {
        ProcessMemory program = process(pid, 1, path, true);
        program.arguments = std::move(arguments);
        program.argumentsComplete = true;
        program.workingDirectory = "/home/u/site";
        program.entryName = std::move(entryName);
        program.role = ProcessRole::own;
        return program;
    };
    const std::tuple<ProcessMemory, std::string, std::string> cases[] = {
        {running(10, "/usr/bin/python3.12", {"python3", "/home/u/bin/notes.py"}), "notes.py", "python3.12"},
        {running(11, "/usr/bin/python3.12", {"python3", "sync.py", "--all"}), "sync.py", "python3.12"},
        {running(12, "/usr/bin/python3.12", {"python3", "-m", "http.server"}), "http.server in site", "python3.12"},
        {running(13, "/usr/lib/jvm/bin/java", {"java", "-jar", "/opt/tool/tool.jar"}), "tool.jar", "java"},
        {running(14, "/usr/bin/perl", {"perl", "/home/u/helper.pl"}, "Notes helper"), "Notes helper", "perl"},
        {running(15, "/home/u/bin/server", {"server", "--port", "80"}), "server", ""},
        {running(16, "/usr/bin/python3.12", {"python3"}), "python3.12", ""},
    };
    for (const auto& [program, name, runBy] : cases) {
        const auto consumers = MemoryConsumer::group({program}, {}, {}, 0);
        ASSERT_THAT(consumers, SizeIs(1));
        EXPECT_EQ(consumers[0].name, name) << program.pid;
        EXPECT_EQ(consumers[0].runBy, runBy) << program.pid;
        // Stored limits and baselines know it by its process's name.
        EXPECT_EQ(consumers[0].id, fmt::format("pid:{}:{}", program.pid, program.name));
    }
}
