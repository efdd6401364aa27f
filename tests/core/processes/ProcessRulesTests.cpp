#include "core/processes/ProcessList.h"
#include "platform/base/Collections.h"

#include <gmock/gmock.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(ProcessList, SystemPaths) {
    for (const char* path :
         {"", "relative", "/usr/bin/python3", "/System/Library/CoreServices/Finder.app/x", "/Users/u/iOS.simruntime/x",
          "/System/Cryptexes/OS/usr/libexec/x", "/System/Cryptexes/Apple/x"})
        EXPECT_TRUE(ProcessList::isSystemPath(path)) << path;
    for (const char* path : {"/usr/local/bin/node", "/Applications/A.app/x", "/usr/share/applications/editor.desktop",
                             "/System/Volumes/Preboot/Cryptexes/App/System/Applications/Safari.app/x"})
        EXPECT_FALSE(ProcessList::isSystemPath(path)) << path;
}

TEST(ProcessMemory, TellsARewrittenCommandLineFromARealOne) {
    const auto verdict = [](const Arguments& arguments, bool complete = true, const std::string& folder = "/w") {
        const ProcessMemory process{.path = "/opt/foo",
                                    .arguments = arguments,
                                    .argumentsComplete = complete,
                                    .workingDirectory = folder,
                                    .execPath = "/bin/link"};
        return std::visit(Overloaded{[](const ProcessMemory::Known&) { return std::string("known"); },
                                     [](const ProcessMemory::Renamed&) { return std::string("renamed"); },
                                     [](const ProcessMemory::Unknown& unknown) { return unknown.reason; }},
                          process.invocation());
    };
    for (const Arguments& real :
         std::vector<Arguments>{{"foo"}, {"-foo"}, {"./link", "a", "x=1"}, {"foo", "", "=x", "1a=b"}})
        EXPECT_EQ(verdict(real), "known") << testing::PrintToString(real);
    for (const Arguments& title :
         std::vector<Arguments>{{"foo: worker"}, {"foo", "", ""}, {"foo", "   "}, {"foo", "a", "", "x=1"}})
        EXPECT_EQ(verdict(title, false), "renamed") << testing::PrintToString(title);
    EXPECT_EQ(verdict({}), "its command line couldn't be read");
    EXPECT_EQ(verdict({"foo"}, true, ""), "the folder it runs in couldn't be read");
    EXPECT_EQ(verdict({"", ""}), "it has wiped its own command line");
    EXPECT_EQ(verdict({"foo", "a"}, false), "its command line is too long to read whole");
}

TEST(ProcessMemory, AverageCPUNeedsMoreThanAMinute) {
    const ProcessMemory process{.started = 1000, .cpuSeconds = 30};
    EXPECT_EQ(process.averageCPU(1060), std::nullopt);
    EXPECT_EQ(process.averageCPU(1120), 0.25);
}

TEST(ProcessList, RolesFollowFromTheFacts) {
    using enum ProcessRole;
    struct Case {
        Pid pid, parent;
        Arguments command;
        ProcessRole role;
        SessionFacts facts = {};
        bool hasTerminal = false;
    };
    const std::vector<Case> cases{
        {10, 1, {"/usr/bin/panel"}, session, {.isSessionPart = true}},
        {9, 11, {"/usr/libexec/helper-of-plugin"}, session},
        {11, 10, {"/usr/lib/panel/plugin"}, session},
        {12, 1, {"/usr/sbin/daemon"}, session},
        {13, 10, {"/usr/lib/browser/browser"}, kept, {.isApp = true}},
        {14, 13, {"/usr/lib/browser/tab"}, kept},
        {15, 14, {"/usr/lib/browser/decoder"}, kept},
        {16, 1, {"/usr/lib/git-core/git"}, kept, {}, true},
        {17, 1, {"/usr/lib/jvm/bin/java", "-jar", "/home/u/server.jar"}, own},
        {18, 1, {"/usr/lib/jvm/bin/java", "-jar", "/usr/share/java/tool.jar"}, kept},
        {19, 1, {"/usr/bin/python3", "/usr/bin/applet"}, kept},
        {20, 1, {"/usr/bin/python3", "train.py"}, own},
        {21, 1, {"/usr/local/bin/tool"}, own},
        {22, 1, {"/home/u/bin/tool"}, kept, {.isService = true}},
        {23, 1, {"/home/u/bin/tool"}, kept, {.mayUseDisplay = true}},
    };
    const auto processes = ProcessList::described(mapped(cases, [](const Case& row) {
        return ProcessRecord{.identity = {.pid = row.pid, .executable = row.command.front()},
                             .parent = row.parent,
                             .hasTerminal = row.hasTerminal,
                             .commandLine = {row.command, true},
                             .workingDirectory = "/home/u",
                             .facts = row.facts};
    }));
    for (std::size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(processes[index].role, cases[index].role) << cases[index].pid;
}

} // namespace
