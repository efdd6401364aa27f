#pragma once

#include "core/processes/BackgroundItems.h"
#include "core/processes/MemoryStats.h"
#include "core/processes/WindowLook.h"

#include <expected>

/// Everything that one sample reads.
struct MemoryReading {
    MemorySnapshot snapshot;
    std::vector<ProcessMemory> processes;
    /// Nothing when launchd didn't answer.
    std::optional<JobLabels> jobs = JobLabels();
    std::vector<RunningApplication> apps;
    /// On or off screen; nothing when the windows couldn't be looked at.
    std::optional<WindowCounts> windows = WindowCounts();
};

/// The computer as the memory monitor looks at it and acts on it. This class is the real one; tests override what
/// their computer lacks, or what they must not touch.
class Machine {
public:
    virtual ~Machine() = default;

    // Slow, and called off the main thread

    virtual MemoryReading read();
    /// Nothing unless launchd answers.
    virtual std::optional<std::vector<BackgroundItem>> items(const std::vector<BackgroundItem>& previous);
    virtual HelperProgram::Result launchctl(const LaunchJobs::Command& arguments, Seconds timeout);
    /// Whether there is a launchd whose background items could be listed at all.
    virtual bool hasLaunchd();
    /// Runs a script through the system's script runner, for as long as it takes.
    virtual HelperProgram::Result runScript(const std::string& script);

    // Looking, right now

    virtual std::optional<Date> bootDate();
    virtual WindowLook look();
    virtual std::optional<ProcessMemory> process(Pid pid);
    /// Whether that very process still runs.
    virtual bool isSame(const ProcessMemory& process);
    /// The app whose main process this is.
    virtual std::optional<RunningApplication> app(Pid pid);
    virtual bool isTerminated(const RunningApplication& app);

    // Acting

    virtual std::expected<void, Errno> send(Signal signal, const ProcessMemory& process);
    /// False when the request was not passed on.
    virtual bool terminate(const RunningApplication& app);
    virtual bool forceTerminate(const RunningApplication& app);
    /// Whether the app comes to the front is a wish that the desktop may ignore.
    virtual std::expected<void, std::string> open(const std::string& bundlePath, bool activate);
};
