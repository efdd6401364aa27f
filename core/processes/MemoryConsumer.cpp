#include "core/processes/MemoryConsumer.h"

#include "core/processes/ProcessList.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int longestClimb = 32;

using Members = std::vector<const ProcessMemory*>;

/// Sorts the processes of one sample into apps and other programs.
class Grouping {
public:
    Grouping(const std::vector<ProcessMemory>& processes, const MemoryConsumer::RunningApps& running)
        : running_(running) {
        for (const ProcessMemory& process : processes)
            byPid_.emplace(process.pid, &process);
        findNestedApps();
        for (const ProcessMemory& process : processes)
            if (byPid_.at(process.pid) == &process) placeByPath(process);
        adoptResponsibleExecutables();
        adoptChildren();
        groupRestByTop();
    }

    /// By bundle path.
    std::map<std::string, Members> apps;
    std::map<std::string, std::string> appNames;
    /// By the process ID of the main process, which comes first.
    std::map<Pid, Members> programs;

private:
    /// A regular app is a program of its own wherever it lies, even inside another app.
    void findNestedApps() {
        for (const auto& [pid, app] : running_)
            if (app.isRegular && ProcessMemory::outermostApp(app.path + '/') != app.path)
                nestedApps_.push_back(app.path);
        std::ranges::stable_sort(nestedApps_, std::greater(), &std::string::size);
    }

    const std::string* nestedAppHolding(const ProcessMemory& process) const {
        return firstWhere(nestedApps_, [&](const std::string& app) { return Path::isInside(process.path, app); });
    }

    std::optional<std::string> bundleOf(const ProcessMemory& process) const {
        if (const std::string* nested = nestedAppHolding(process)) return *nested;
        if (const auto* app = lookUp(running_, process.pid)) {
            if (contains(nestedApps_, app->path)) return app->path;
            if (auto outer = ProcessMemory::outermostApp(app->path + '/')) return outer;
        }
        // A system that gives roles has no bundles: there a folder named "x.app" is a folder like any other.
        return process.role ? std::nullopt : process.appPath();
    }

    /// A tool that an app ships is not that app when a terminal or another program runs it.
    bool isToolInBundle(const ProcessMemory& process) const {
        return (process.hasTerminal || process.path.contains(".app/Contents/Developer/")) && !process.isSystem() &&
               !running_.contains(process.pid) && !nestedAppHolding(process);
    }

    void placeByPath(const ProcessMemory& process) {
        if (process.role == ProcessRole::session) return;
        if (const auto bundle = isToolInBundle(process) ? std::nullopt : bundleOf(process))
            placeInBundle(process, *bundle);
        else if (!process.isSystem())
            rest_.push_back(&process);
        else
            placeWithResponsibleApp(process);
    }

    void placeInBundle(const ProcessMemory& process, const std::string& bundle) {
        if (ProcessList::isSystemPath(bundle)) return;
        apps[bundle].push_back(&process);
        if (const auto* app = lookUp(running_, process.pid); app && app->path == bundle) appNames[bundle] = app->name;
    }

    void placeWithResponsibleApp(const ProcessMemory& process) {
        const auto* responsible =
            process.responsiblePID == process.pid ? nullptr : lookUp(byPid_, process.responsiblePID);
        const auto bundle = responsible ? bundleOf(**responsible) : std::nullopt;
        if (bundle && !ProcessList::isSystemPath(*bundle)) apps[*bundle].push_back(&process);
    }

    void adoptResponsibleExecutables() {
        std::erase_if(rest_, [&](const ProcessMemory* process) {
            if (!process->path.contains("/Contents/MacOS/")) return false;
            const auto worksForIt = [&](const ProcessMemory* member) { return member->responsiblePID == process->pid; };
            auto* app =
                firstWhere(apps, [&](const auto& entry) { return std::ranges::any_of(entry.second, worksForIt); });
            if (app) app->second.push_back(process);
            return app != nullptr;
        });
    }

    void adoptChildren() {
        std::unordered_map<Pid, Members*> appOf;
        for (auto& [bundle, members] : apps)
            for (const ProcessMemory* member : members)
                appOf[member->pid] = &members;

        const auto adopt = [&](const ProcessMemory* process) {
            if (process->hasTerminal || process->parentPID < 2 || !appOf.contains(process->parentPID)) return false;
            Members* const app = appOf.at(process->parentPID);
            app->push_back(process);
            appOf[process->pid] = app;
            return true;
        };
        while (std::erase_if(rest_, adopt) > 0) {}
    }

    /// Each command in a terminal is a program of its own, and takes its children without a terminal with it.
    void groupRestByTop() {
        std::unordered_set<Pid> loose;
        for (const ProcessMemory* process : rest_)
            loose.insert(process->pid);

        std::vector<const ProcessMemory*> tops;
        for (const ProcessMemory* top : rest_) {
            for (int steps = 0; steps < longestClimb; ++steps) {
                if (top->hasTerminal || top->parentPID < 2 || !loose.contains(top->parentPID)) break;
                top = byPid_.at(top->parentPID);
            }
            programs.try_emplace(top->pid, 1, top);
            tops.push_back(top);
        }
        // Where a climb was cut short, its top is a main process and must not also count for the top above it.
        for (std::size_t index = 0; index < rest_.size(); ++index)
            if (!programs.contains(rest_[index]->pid)) programs.at(tops[index]->pid).push_back(rest_[index]);
    }

    const MemoryConsumer::RunningApps& running_;
    std::unordered_map<Pid, const ProcessMemory*> byPid_;
    /// The longest path first.
    std::vector<std::string> nestedApps_;
    Members rest_;
};

void addMembers(MemoryConsumer& consumer, const Members& members, const MemoryConsumer::RunningApps& apps) {
    for (const ProcessMemory* member : members) {
        consumer.pids.push_back(member->pid);
        consumer.footprint += member->footprint;
        if (member->started && (!consumer.started || member->started < consumer.started))
            consumer.started = member->started;
        const auto* app = lookUp(apps, member->pid);
        if (app && app->bundleID && !contains(consumer.bundleIDs, *app->bundleID))
            consumer.bundleIDs.push_back(*app->bundleID);
        if (app && !app->takesCloseRequests) consumer.takesCloseRequests = false;
        consumer.processes.push_back(*member);
    }
}

/// What is unknown comes last.
auto startOrder(const ProcessMemory& process) {
    const auto stamp = process.startStamp == 0 ? std::numeric_limits<std::uint64_t>::max() : process.startStamp;
    return std::tuple(stamp, process.started.value_or(std::numeric_limits<Date>::infinity()), process.pid);
}

} // namespace

std::vector<MemoryConsumer> MemoryConsumer::group(const std::vector<ProcessMemory>& processes, const RunningApps& apps,
                                                  const Baselines& baselines, Date now) {
    const Grouping grouping(processes, apps);
    std::vector<MemoryConsumer> consumers;
    consumers.reserve(grouping.apps.size() + grouping.programs.size());
    const auto add = [&](MemoryConsumer consumer, const Members& members) {
        addMembers(consumer, members, apps);
        const Baseline* baseline = lookUp(baselines, consumer.id);
        consumer.baseline = baseline ? baseline->bytes : consumer.footprint;
        consumer.watchedFor = baseline ? now - baseline->since : 0;
        consumers.push_back(std::move(consumer));
    };

    for (const auto& [bundle, members] : grouping.apps) {
        const std::string* runningName = lookUp(grouping.appNames, bundle);
        const std::string name(runningName ? *runningName : Path::withoutExtension(Path::lastComponent(bundle)));
        add({.id = bundle, .name = name, .appPath = bundle}, members);
    }
    for (const auto& [top, members] : grouping.programs) {
        // The id keeps the process's name, by which stored limits and baselines know it.
        const ProcessMemory& main = *members.front();
        std::string title = main.title();
        std::string runBy = main.runsPrograms() && title != main.name ? main.name : "";
        add({.id = "pid:" + std::to_string(top) + ':' + main.name, .name = std::move(title), .runBy = std::move(runBy)},
            members);
    }
    std::ranges::stable_sort(consumers, std::greater(), &MemoryConsumer::footprint);
    return consumers;
}

const ProcessMemory* MemoryConsumer::root() const {
    const std::string executables = appPath ? *appPath + "/Contents/MacOS/" : "";
    const auto isCandidate = [&](const ProcessMemory& process) {
        if (appPath) return process.path.starts_with(executables);
        return process.parentPID == process.pid ||
               std::ranges::find(processes, process.parentPID, &ProcessMemory::pid) == processes.end();
    };
    const auto main = std::ranges::min_element(processes, {}, [&](const ProcessMemory& process) {
        return std::pair(!isCandidate(process), startOrder(process));
    });
    return main == processes.end() ? nullptr : &*main;
}

bool MemoryConsumer::isSameProgram(const MemoryConsumer& other) const {
    const ProcessMemory* mine = root();
    const ProcessMemory* theirs = other.root();
    return id == other.id && mine && theirs && mine->pid == theirs->pid && mine->startStamp != 0 &&
           mine->startStamp == theirs->startStamp && mine->path == theirs->path;
}
