#include "core/processes/BackgroundItems.h"

#include "core/scan/PlaceGate.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"

#include <algorithm>
#include <limits>

namespace BackgroundItems {
namespace {

using Items = std::vector<BackgroundItem>;
using Scope = BackgroundItem::Scope;

constexpr std::size_t longestPropertyList = 8'000'000;

/// What launchd says about all jobs at once.
struct LaunchdState {
    bool isComplete = false;
    std::map<std::string, Pid> running;
    std::map<std::string, bool> disabledAgents;
    std::map<std::string, bool> disabledDaemons;
};

LaunchdState askLaunchd(const LaunchJobs::Runner& launchctl) {
    LaunchdState state{.isComplete = true};
    const auto ask = [&](const LaunchJobs::Command& command) {
        LaunchJobs::Answer answer = LaunchJobs::run(command, LaunchJobs::queryTimeout, launchctl);
        if (answer.status != 0) state.isComplete = false;
        return std::move(answer.output);
    };
    for (const LaunchJobs::ListEntry& entry : LaunchJobs::parseList(ask({"list"})))
        if (entry.pid) state.running[entry.label] = *entry.pid;
    state.disabledAgents = LaunchJobs::parseDisabled(ask({"print-disabled", target(LaunchDomain::user)}));
    state.disabledDaemons = LaunchJobs::parseDisabled(ask({"print-disabled", target(LaunchDomain::system)}));
    return state;
}

/// Null when it can't or may not be read.
Value propertyList(const std::string& path, const std::string& home) {
    const auto resolved = PlaceGate::shared().resolve(path, home);
    if (!resolved.isPath()) return {};
    return PropertyList::parse(Files::read(resolved.path, longestPropertyList).value_or("")).value_or(Value());
}

std::optional<std::string> programOf(const Value& job) {
    if (auto program = job["Program"].string()) return program;
    const auto arguments = job["ProgramArguments"].strings();
    return arguments && !arguments->empty() ? std::optional(arguments->front()) : std::nullopt;
}

void addItems(const std::string& folder, Scope scope, const std::string& home, Items& items) {
    for (const std::string& name : Files::names(folder).value_or(std::vector<std::string>())) {
        const auto stem = Strings::beforeSuffix(name, ".plist");
        if (!stem) continue;
        BackgroundItem item{.plistPath = Path::append(folder, name), .scope = scope};
        const Value job = propertyList(item.plistPath, home);
        item.label = job["Label"].string().value_or(std::string(*stem));
        if (item.job().isApples()) continue;
        item.program = programOf(job);
        item.programState = state(item.program, home);
        items.push_back(std::move(item));
    }
}

std::optional<Pid> daemonProcess(const BackgroundItem& daemon, const Items& previous,
                                 const LaunchJobs::Runner& launchctl) {
    if (const auto state = LaunchJobs::systemJobStateIfKnown(daemon.label, launchctl)) return state->pid;
    const auto before = std::ranges::find(previous, daemon.plistPath, &BackgroundItem::plistPath);
    return before == previous.end() ? std::nullopt : before->pid;
}

/// Daemons belong to other users, so only `ps` can tell their size.
std::map<Pid, std::uint64_t> residentMemory(const std::vector<std::string>& pids, const LaunchJobs::Runner& runner) {
    const auto answer =
        LaunchJobs::run({"-o", "pid=,rss=", "-p", Strings::joined(pids, ",")}, LaunchJobs::queryTimeout, runner);
    std::map<Pid, std::uint64_t> bytes;
    for (const std::string_view line : Strings::split(answer.output, '\n')) {
        const auto fields = Strings::split(line, ' ');
        if (fields.size() != 2) continue;
        const auto pid = Strings::wholeNumber<Pid>(fields[0]);
        const auto kilobytes = Strings::wholeNumber<std::uint64_t>(fields[1]);
        if (pid && kilobytes && *kilobytes <= std::numeric_limits<std::uint64_t>::max() / 1024)
            bytes[*pid] = *kilobytes * 1024;
    }
    return bytes;
}

void addDaemonMemory(Items& items, const LaunchJobs::Runner& runner) {
    const auto isRunningDaemon = [](const BackgroundItem& item) { return item.scope == Scope::daemon && item.pid; };
    const auto pids =
        mapped(filtered(items, isRunningDaemon), [](const BackgroundItem& item) { return std::to_string(*item.pid); });
    if (pids.empty()) return;
    const auto bytes = residentMemory(pids, runner);
    for (BackgroundItem& item : items)
        if (isRunningDaemon(item) && bytes.contains(*item.pid)) item.daemonMemory = bytes.at(*item.pid);
}

Items read(const LaunchdState& launchd, const Items& previous, const std::string& home, const Sources& sources) {
    if (!sources.hasLaunchd) return {};
    Items items;
    addItems(Path::append(home, "Library/LaunchAgents"), Scope::userAgent, home, items);
    addItems(Path::append(sources.library, "LaunchAgents"), Scope::globalAgent, home, items);
    addItems(Path::append(sources.library, "LaunchDaemons"), Scope::daemon, home, items);

    for (BackgroundItem& item : items) {
        const bool isDaemon = item.scope == Scope::daemon;
        const bool* disabled = lookUp(isDaemon ? launchd.disabledDaemons : launchd.disabledAgents, item.label);
        item.isDisabled = disabled && *disabled;
        if (isDaemon)
            item.pid = daemonProcess(item, previous, sources.launchctl);
        else if (const Pid* pid = lookUp(launchd.running, item.label))
            item.pid = *pid;
    }
    addDaemonMemory(items, sources.ps);
    std::ranges::stable_sort(items, {}, [](const BackgroundItem& item) {
        return std::pair(!item.isLeftover(), Unicode::lowercased(item.label));
    });
    return items;
}

} // namespace

HelperProgram::Result ps(const LaunchJobs::Command& arguments, Seconds timeout) {
    return HelperProgram::run("/bin/ps", arguments, timeout, true);
}

Items current(const std::string& home, const Sources& sources) {
    return read(askLaunchd(sources.launchctl), {}, home, sources);
}

std::optional<Items> currentIfKnown(const Items& previous, const std::string& home, const Sources& sources) {
    const LaunchdState launchd = askLaunchd(sources.launchctl);
    return launchd.isComplete ? std::optional(read(launchd, previous, home, sources)) : std::nullopt;
}

BackgroundItem::ProgramState state(const std::optional<std::string>& program, const std::string& home) {
    using enum BackgroundItem::ProgramState;
    if (!program || !Path::isAbsolute(*program)) return exists;
    const auto resolved = PlaceGate::shared().resolve(*program, home);
    if (resolved.isPath()) return exists;
    return resolved.kind == PlaceGate::Resolution::Kind::missing ? missing : unknown;
}

LaunchOutcome stop(const BackgroundItem& item, const LaunchJobs::Runner& runner) {
    if (item.scope != Scope::userAgent) return LaunchOutcome::failed("it isn't one of your own background items");
    return LaunchJobs::perform(LaunchJobs::stopCommands(item.job()), item.job(), LaunchJobs::actionTimeout, runner);
}

Completion<Stopped> stopInBackground(Scheduler& scheduler, Items items, LaunchJobs::Runner runner) {
    return inBackground(scheduler, [items = std::move(items), runner = std::move(runner)] {
        return mapped(items, [&](const BackgroundItem& item) { return std::pair(item, stop(item, runner)); });
    });
}

} // namespace BackgroundItems
