#pragma once

#include "core/processes/HelperProgram.h"
#include "core/processes/LaunchJobRef.h"
#include "platform/base/Task.h"
#include "platform/system/Processes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The label of each running launchd job, by the ID of its process.
using JobLabels = std::map<Pid, std::string>;

/// Asks and changes launchd through launchctl. Whatever takes a runner blocks, and is not for the main thread.
namespace LaunchJobs {

/// The arguments of one launchctl call, the verb first.
using Command = std::vector<std::string>;
using Commands = std::vector<Command>;

/// Runs launchctl with a time-out. It may be called from any thread.
using Runner = std::function<HelperProgram::Result(const Command& arguments, Seconds timeout)>;

inline constexpr char launchctlPath[] = "/bin/launchctl";
inline constexpr Seconds queryTimeout = 10;
inline constexpr Seconds actionTimeout = 60;

/// The real launchctl. Where there is none, its lists are known and empty and everything else fails with a reason.
HelperProgram::Result launchctl(const Command& arguments, Seconds timeout);

/// Whether the real launchctl is installed.
bool isInstalled();

/// Only a label that passes this may go into an argument or a shell line.
bool isValidLabel(std::string_view label);

// Queries

struct ListEntry {
    std::string label;
    std::optional<Pid> pid;
    bool operator==(const ListEntry&) const = default;
};

struct JobState {
    bool loaded = false;
    std::optional<Pid> pid;
    bool operator==(const JobState&) const = default;
};

struct Answer {
    std::int32_t status = 0;
    std::string output;
};

/// Status -1 and no output after a time-out.
Answer run(const Command& arguments, Seconds timeout, const Runner& runner = launchctl);

/// These take a missing answer for an empty one.
std::vector<ListEntry> userJobs(const Runner& runner = launchctl);
JobLabels runningUserJobs(const Runner& runner = launchctl);
std::map<std::string, bool> disabledState(LaunchDomain domain, const Runner& runner = launchctl);
JobState systemJobState(const std::string& label, const Runner& runner = launchctl);

/// These give nothing when launchd didn't answer, for callers that must not act on a guess.
std::optional<JobLabels> runningUserJobsIfAvailable(Seconds timeout, const Runner& runner = launchctl);
std::optional<JobState> systemJobStateIfKnown(const std::string& label, const Runner& runner);
std::optional<bool> isLoaded(const LaunchJobRef& job, const Runner& runner);

/// Readers of what "list", "print-disabled" and "print" write. Lines of another shape are skipped.
std::vector<ListEntry> parseList(std::string_view output);
std::map<std::string, bool> parseDisabled(std::string_view output);
std::optional<Pid> parsePID(std::string_view output);

/// The entries that run, without the jobs launchd makes for apps.
JobLabels running(const std::vector<ListEntry>& entries);

// Actions

Commands stopCommands(const LaunchJobRef& job);
Commands turnOffCommands(const LaunchJobRef& job);
Commands turnOnCommands(const LaunchJobRef& job, const std::optional<std::string>& plist);
Commands restartCommands(const LaunchJobRef& job);

/// The commands as one shell line, to be shown.
std::string shellLine(const Commands& commands);

/// The line to run as administrator. It ends at the first failure, and skips what is already as wanted.
std::string adminShellLine(const Commands& commands, const LaunchJobRef& job);

/// Runs the commands in the domain where the job is really loaded, up to the first that fails. Stopping a job that
/// isn't loaded and loading one that is count as done, with a note.
LaunchOutcome perform(const Commands& commands, const LaunchJobRef& job, Seconds timeout, const Runner& runner);

/// `perform`, off the main thread.
Completion<LaunchOutcome> performInBackground(Scheduler& scheduler, Commands commands, LaunchJobRef job,
                                              Seconds timeout, Runner runner);

/// Why a command failed, as a clause for the user.
std::string reason(const HelperProgram::Result& result, Seconds timeout);

} // namespace LaunchJobs
