#include "platform/system/Processes.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/linux/Pidfd.h"
#include "platform/system/linux/Procfs.h"
#include "platform/system/linux/ProgramLookup.h"
#include "platform/system/linux/SessionSurvey.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace Processes {
namespace {

constexpr std::size_t mostArguments = 512;
constexpr std::size_t longestKernelName = 15;

constexpr std::string_view packageFolders[] = {
    "/usr/", "/bin/",  "/sbin/",      "/lib/",       "/lib64/",           "/etc/",
    "/opt/", "/snap/", "/nix/store/", "/gnu/store/", "/var/lib/flatpak/",
};
constexpr std::string_view helperFolders[] = {"/usr/libexec/", "/usr/lib/", "/usr/lib64/", "/usr/sbin/",
                                              "/lib/",         "/lib64/",   "/sbin/"};

bool liesInAny(std::string_view path, const auto& folders) {
    return std::ranges::any_of(folders, [&](std::string_view folder) { return path.starts_with(folder); });
}

CommandLine readCommandLine(Pid pid, const std::string& executable, const std::string& folder) {
    CommandLine line = Procfs::parseArguments(Procfs::read(pid, "cmdline"), mostArguments);
    if (!line.arguments.empty())
        line.execPath = ProgramLookup::invokedPath(pid, line.arguments.front(), executable, folder);
    return line;
}

/// The kernel's name is the main thread's: cut short, and by some runtimes replaced with the thread's role.
std::string fullName(const std::string& kernelName, const ProcessRecord& process) {
    const std::string invoked(Path::lastComponent(process.commandLine.execPath));
    if (!invoked.empty() && kernelName.ends_with("MainThread")) return invoked;
    if (kernelName.size() == longestKernelName) {
        if (invoked.starts_with(kernelName)) return invoked;
        for (const std::string& argument : process.commandLine.arguments) {
            if (const std::string script(Path::lastComponent(argument)); script.starts_with(kernelName))
                return script.substr(0, script.find(' ', longestKernelName));
        }
    }
    return kernelName;
}

/// The kernel names a process after its file, and a sealed memory file has a made-up name: "memfd:sealed-…".
std::string nameOfGone(const std::string& kernelName, const CommandLine& line) {
    const std::string_view first = line.arguments.empty() ? "" : Path::lastComponent(line.arguments.front());
    return first.empty() ? kernelName : std::string(first);
}

bool runsAsService(Pid pid) {
    static const bool hasServiceManager = Files::isFolder("/run/systemd/system");
    return hasServiceManager && Procfs::isServiceGroup(Procfs::read(pid, "cgroup"));
}

/// An app that comes as one image file leaves a detached, idle process behind, which serves it its own files.
bool servesAppImage(std::string_view executable) {
    return Strings::equalIgnoringAsciiCase(Path::extension(executable), "AppImage");
}

std::optional<ProcessRecord> describe(Pid pid, SessionSurvey& survey) {
    const Procfs::Stat* stat = survey.stat(pid);
    if (!stat || !stat->isAlive) return std::nullopt;

    ProcessRecord process{
        .identity = survey.identity(pid),
        .parent = stat->parent,
        .cpuSeconds = stat->cpuSeconds,
        .hasTerminal = survey.hasTerminal(pid),
        .facts = {.isSessionPart = survey.isSessionPart(pid),
                  .isApp = survey.isApp(pid),
                  .isService = runsAsService(pid) || servesAppImage(survey.identity(pid).executable),
                  .mayUseDisplay = survey.displays().mayBeUsedBy(pid)},
    };
    if (!process.identity.executable.empty()) {
        process.workingDirectory = workingDirectory(pid);
        process.commandLine = readCommandLine(pid, process.identity.executable, process.workingDirectory);
    }
    process.executableIsGone = survey.executableIsGone(pid);
    process.entryName = Strings::repairedUtf8(survey.autostartName(pid));
    process.name =
        process.executableIsGone ? nameOfGone(stat->name, process.commandLine) : fullName(stat->name, process);
    // The user's service manager takes in the orphans that would otherwise go to process 1.
    if (!process.facts.isService && survey.isServiceManager(process.parent)) process.parent = 1;

    // Read last, so that a process that ended meanwhile is left out rather than half read.
    const Procfs::Status status = Procfs::status(pid);
    process.footprint = status.footprint;
    return status.isUsers ? std::optional(std::move(process)) : std::nullopt;
}

} // namespace

std::vector<ProcessRecord> list() {
    const auto moment = SessionMoment::take();
    std::vector<ProcessRecord> processes;
    processes.reserve(moment->pids.size());
    for (const Pid pid : moment->pids) {
        if (auto process = describe(pid, moment->survey)) processes.push_back(std::move(*process));
    }
    return processes;
}

std::optional<ProcessRecord> find(Pid pid) {
    const auto stat = pid > 0 ? Procfs::stat(pid) : std::nullopt;
    if (!stat || !stat->isAlive || !Procfs::status(pid).isUsers) return std::nullopt;
    return ProcessRecord{.identity = {pid, stat->startStamp, executablePath(pid), stat->imageStamp},
                         .parent = stat->parent};
}

bool isRunning(const ProcessIdentity& process) {
    const auto found = find(process.pid);
    if (!found || found->identity.startStamp != process.startStamp) return false;
    return found->identity.executable == process.executable ||
           (process.imageStamp != 0 && found->identity.imageStamp == process.imageStamp);
}

std::expected<void, Errno> send(Signal signal, const ProcessIdentity& process) {
    // The descriptor is taken before the check, so the process that passes the check is the one that gets the signal.
    const FileDescriptor handle = openPidfd(process.pid);
    if (!isRunning(process)) return std::unexpected(Errno{ESRCH});
    const int number = signal == Signal::kill ? SIGKILL : SIGTERM;
    const long result =
        handle ? ::syscall(SYS_pidfd_send_signal, handle.get(), number, nullptr, 0) : ::kill(process.pid, number);
    if (result != 0) return std::unexpected(Errno::last());
    return {};
}

std::string executablePath(Pid pid) {
    return Procfs::executable(pid);
}

CommandLine commandLine(Pid pid) {
    return readCommandLine(pid, executablePath(pid), workingDirectory(pid));
}

std::string workingDirectory(Pid pid) {
    return Procfs::withoutDeletedMark(Procfs::link(pid, "cwd"));
}

std::vector<std::string> openFiles(Pid pid) {
    std::vector<std::string> paths;
    for (auto& descriptor : Procfs::descriptors(pid)) {
        const bool isGone = Procfs::isDeleted(descriptor.target) && !Files::exists(descriptor.target);
        if (descriptor.target.starts_with('/') && !isGone) paths.push_back(std::move(descriptor.target));
    }
    return paths;
}

bool isPackaged(std::string_view path) {
    return liesInAny(path, packageFolders) && !path.starts_with("/usr/local/");
}

bool isPackagedHelper(std::string_view path) {
    return liesInAny(path, helperFolders);
}

} // namespace Processes
