#include "core/processes/ProcessList.h"

#include "core/processes/ProgramCommand.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/RunningApps.h"

#include <algorithm>
#include <unordered_map>

namespace ProcessList {
namespace {

constexpr std::string_view systemVolumeAliases[] = {
    "/System/Volumes/Preboot/Cryptexes/App",
    "/System/Volumes/Preboot/Cryptexes/OS",
    "/System/Cryptexes/App",
    "/System/Cryptexes/OS",
};
constexpr std::string_view userFoldersInSystem[] = {"/System/Applications/", "/usr/local/"};
constexpr std::string_view developerToolMarks[] = {
    ".simruntime/",
    "/Library/Developer/CoreSimulator/Devices/",
    "/Library/Developer/Xcode/UserData/Previews/",
};
constexpr std::string_view systemFolders[] = {
    "/System/",
    "/usr/",
    "/bin/",
    "/sbin/",
    "/Library/Apple/",
    "/private/var/db/",
    "/Library/Developer/PrivateFrameworks/",
    "/Library/Developer/CoreSimulator/",
};

ProcessMemory converted(ProcessRecord&& record) {
    const std::uint64_t startSeconds = record.identity.startStamp / 1'000'000;
    return {
        .pid = record.identity.pid,
        .name =
            Strings::repairedUtf8(record.name.empty() ? Path::lastComponent(record.identity.executable) : record.name),
        .path = std::move(record.identity.executable),
        .footprint = record.footprint,
        .started = startSeconds == 0 ? std::nullopt : std::optional(static_cast<Date>(startSeconds)),
        .startStamp = record.identity.startStamp,
        .parentPID = record.parent,
        .cpuSeconds = record.cpuSeconds,
        .hasTerminal = record.hasTerminal,
        .arguments = std::move(record.commandLine.arguments),
        .argumentsComplete = record.commandLine.complete,
        .workingDirectory = std::move(record.workingDirectory),
        .execPath = std::move(record.commandLine.execPath),
        .imageStamp = record.identity.imageStamp,
        .executableIsGone = record.executableIsGone,
        .entryName = std::move(record.entryName),
    };
}

/// An interpreter is judged by its script where that is known: the packaged Python also runs the user's own work.
bool isPackaged(const ProcessMemory& process) {
    const auto script = process.script();
    if (!script) return Processes::isPackaged(process.path);
    return Processes::isPackaged(Strings::afterPrefix(*script, "-jar ").value_or(*script));
}

/// A helper that works for the session, unless a program of the user's started it.
bool isUnattendedHelper(const ProcessMemory& process, const SessionFacts& facts) {
    return Processes::isPackagedHelper(process.path) && !facts.isApp && !process.hasTerminal && !process.runsPrograms();
}

void assignRoles(std::vector<ProcessMemory>& processes, const std::vector<SessionFacts>& facts) {
    std::unordered_map<Pid, std::size_t> indexOf;
    for (std::size_t index = 0; index < processes.size(); ++index)
        indexOf.emplace(processes[index].pid, index);

    // A helper is what the nearest process above it that is no helper is.
    const auto isOfSession = [&](std::size_t index) {
        for (std::size_t steps = 0; steps < processes.size() && !facts[index].isSessionPart; ++steps) {
            if (!isUnattendedHelper(processes[index], facts[index])) return false;
            const std::size_t* parent = lookUp(indexOf, processes[index].parentPID);
            if (!parent) break;
            index = *parent;
        }
        return true;
    };

    for (std::size_t index = 0; index < processes.size(); ++index) {
        ProcessMemory& process = processes[index];
        if (isOfSession(index))
            process.role = ProcessRole::session;
        else if (facts[index].isService || facts[index].mayUseDisplay || isPackaged(process))
            process.role = ProcessRole::kept;
        else
            process.role = ProcessRole::own;
    }
}

} // namespace

std::vector<ProcessMemory> current() {
    return described(Processes::list());
}

std::vector<ProcessMemory> described(std::vector<ProcessRecord> records) {
    const std::vector<SessionFacts> facts = mapped(records, &ProcessRecord::facts);
    std::vector<ProcessMemory> processes;
    processes.reserve(records.size());
    for (ProcessRecord& record : records)
        processes.push_back(converted(std::move(record)));
    assignRoles(processes, facts);
    return processes;
}

std::optional<ProcessMemory> process(Pid pid) {
    auto record = Processes::find(pid);
    if (!record) return std::nullopt;
    ProcessMemory found = converted(std::move(*record));
    found.started.reset();
    found.argumentsComplete = true;
    return found;
}

bool isSame(const ProcessMemory& process) {
    return Processes::isRunning(process.identity());
}

std::expected<void, Errno> send(Signal signal, const ProcessMemory& process) {
    if (process.isSystem()) return std::unexpected(Errno{EPERM});
    return Processes::send(signal, process.identity());
}

std::string executablePath(Pid pid) {
    return Processes::executablePath(pid);
}

CommandLine arguments(Pid pid) {
    return Processes::commandLine(pid);
}

std::string workingDirectory(Pid pid) {
    return Processes::workingDirectory(pid);
}

bool isSystemPath(std::string_view path) {
    if (!Path::isAbsolute(path)) return true;
    if (RunningApps::isAppEntry(path)) return false;

    const auto* alias = firstWhere(systemVolumeAliases, [&](std::string_view folder) {
        return path.starts_with(folder) && path.substr(folder.size()).starts_with('/');
    });
    if (alias) path.remove_prefix(alias->size());

    const auto begins = [&](std::string_view folder) { return path.starts_with(folder); };
    const auto occurs = [&](std::string_view mark) { return path.contains(mark); };
    return std::ranges::none_of(userFoldersInSystem, begins) &&
           (std::ranges::any_of(developerToolMarks, occurs) || std::ranges::any_of(systemFolders, begins));
}

bool isRuntime(std::string_view name) {
    const auto family = ProgramCommand::family(name);
    return family && family != ProgramCommand::Family::runner;
}

bool isAppleApp(std::string_view path) {
    return path.starts_with("/System/Applications/") || path.contains("/Cryptexes/App/System/Applications/");
}

} // namespace ProcessList
