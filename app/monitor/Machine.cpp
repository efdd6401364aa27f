#include "app/monitor/Machine.h"

#include "core/processes/ProcessList.h"
#include "core/text/Home.h"
#include "platform/system/Files.h"
#include "platform/system/SystemMoment.h"

MemoryReading Machine::read() {
    const SystemMoment moment;
    return {.snapshot = MemoryStats::current(),
            .processes = ProcessList::current(),
            .jobs = LaunchJobs::runningUserJobsIfAvailable(LaunchJobs::queryTimeout),
            .apps = RunningApps::all(),
            .windows = WindowList::inUseNow()};
}

std::optional<std::vector<BackgroundItem>> Machine::items(const std::vector<BackgroundItem>& previous) {
    return BackgroundItems::currentIfKnown(previous, Home::path());
}

HelperProgram::Result Machine::launchctl(const LaunchJobs::Command& arguments, Seconds timeout) {
    return LaunchJobs::launchctl(arguments, timeout);
}

bool Machine::hasLaunchd() {
    return Files::isExecutableFile(LaunchJobs::launchctlPath);
}

HelperProgram::Result Machine::runScript(const std::string& script) {
    return HelperProgram::run("/usr/bin/osascript", {"-e", script}, std::nullopt, true);
}

std::optional<Date> Machine::bootDate() {
    return MemoryStats::bootDate();
}

WindowLook Machine::look() {
    return WindowLook::now();
}

std::optional<ProcessMemory> Machine::process(Pid pid) {
    return ProcessList::process(pid);
}

bool Machine::isSame(const ProcessMemory& process) {
    return ProcessList::isSame(process);
}

std::optional<RunningApplication> Machine::app(Pid pid) {
    return RunningApps::find(pid);
}

bool Machine::isTerminated(const RunningApplication& app) {
    return RunningApps::isTerminated(app);
}

std::expected<void, Errno> Machine::send(Signal signal, const ProcessMemory& process) {
    return ProcessList::send(signal, process);
}

bool Machine::terminate(const RunningApplication& app) {
    return RunningApps::terminate(app);
}

bool Machine::forceTerminate(const RunningApplication& app) {
    return RunningApps::forceTerminate(app);
}

std::expected<void, std::string> Machine::open(const std::string& bundlePath, bool) {
    return RunningApps::open(bundlePath);
}
