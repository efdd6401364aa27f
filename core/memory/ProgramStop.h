#pragma once

#include "core/memory/EndWatch.h"
#include "core/memory/StopReport.h"
#include "core/processes/LaunchJobRef.h"
#include "core/processes/ProcessList.h"

/// Stops a program's launchd jobs, and watches their processes, and those already asked to end, until they have ended.
namespace ProgramStop {

inline constexpr Seconds patience = 30;
inline constexpr Seconds forcedPatience = 5;

struct JobProcesses {
    LaunchJobRef job;
    std::vector<ProcessMemory> processes;
};

struct Request {
    std::vector<JobProcesses> jobs;
    std::vector<ProcessMemory> asked;    ///< Processes that the caller has asked to end itself.
    std::vector<StopReport::Part> parts; ///< What the caller knows already.
    Seconds patience = ProgramStop::patience;
    Seconds longest = EndWatch::longest;

    /// Stops one job. Needed only when there are jobs.
    std::function<Completion<LaunchOutcome>(const LaunchJobRef&)> act;
    std::function<bool(const ProcessMemory&)> isRunning = ProcessList::isSame;
    /// Optional: told once that something was asked to end.
    std::function<void()> sent;
    /// Called once, or twice when the first report says `stillWatching`; never after a stop was requested.
    std::function<void(const StopReport&)> report;
};

Task<> run(Scheduler& scheduler, Request request, std::stop_token stop = {});

/// The parts, followed by one for all that was watched.
StopReport report(Ending ending, std::vector<StopReport::Part> parts = {});

} // namespace ProgramStop
