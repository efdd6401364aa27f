#pragma once

#include "core/processes/LaunchJobs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// One launchd property list in a folder from which programs start automatically.
struct BackgroundItem {
    enum class Scope { userAgent, globalAgent, daemon };
    enum class ProgramState { exists, missing, unknown };

    std::string label;
    std::string plistPath;
    std::optional<std::string> program;
    ProgramState programState = ProgramState::exists;
    Scope scope = Scope::userAgent;
    std::optional<Pid> pid;
    bool isDisabled = false;
    /// The resident memory of a running daemon.
    std::optional<std::uint64_t> daemonMemory;

    const std::string& id() const { return plistPath; }
    /// The job points at a program that is gone.
    bool isLeftover() const { return program && programState == ProgramState::missing; }
    bool isRunning() const { return pid.has_value(); }
    bool needsPassword() const { return scope == Scope::daemon; }
    LaunchJobRef job() const { return {label, scope == Scope::daemon ? LaunchDomain::system : LaunchDomain::user}; }

    bool operator==(const BackgroundItem&) const = default;
};

/// Reads and stops background items. Reading can take long, and is not for the main thread.
namespace BackgroundItems {

/// The real `ps`, as a runner.
HelperProgram::Result ps(const LaunchJobs::Command& arguments, Seconds timeout);

/// Where a reading gets its facts.
struct Sources {
    LaunchJobs::Runner launchctl = LaunchJobs::launchctl;
    LaunchJobs::Runner ps = BackgroundItems::ps;
    /// The computer's own Library folder.
    std::string library = "/Library";
    /// Whether launchd is here. Without it no job's property list is read: the list is known and empty.
    bool hasLaunchd = LaunchJobs::isInstalled();
};

/// All items but Apple's, the agents of `home` among them: leftovers first, then by label. Where launchd doesn't
/// answer, nothing counts as running.
std::vector<BackgroundItem> current(const std::string& home, const Sources& sources = {});

/// The same, or nothing unless launchd answers. A daemon it says nothing about keeps its process ID from `previous`.
std::optional<std::vector<BackgroundItem>> currentIfKnown(const std::vector<BackgroundItem>& previous,
                                                          const std::string& home, const Sources& sources = {});

/// A program in a place that may not be looked at is unknown, never missing. A bare name counts as existing.
BackgroundItem::ProgramState state(const std::optional<std::string>& program, const std::string& home);

/// Stops one of the user's own agents and refuses any other item. Blocks.
LaunchOutcome stop(const BackgroundItem& item, const LaunchJobs::Runner& runner);

using Stopped = std::vector<std::pair<BackgroundItem, LaunchOutcome>>;

/// Stops the items one after the other, off the main thread, and answers in the same order.
Completion<Stopped> stopInBackground(Scheduler& scheduler, std::vector<BackgroundItem> items,
                                     LaunchJobs::Runner runner);

} // namespace BackgroundItems
