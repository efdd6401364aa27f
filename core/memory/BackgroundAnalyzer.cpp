#include "core/memory/BackgroundAnalyzer.h"

#include "core/processes/ProcessList.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"

#include <algorithm>

namespace BackgroundAnalyzer {
namespace {

using Entry = BackgroundEntry;
using Kind = BackgroundEntry::Kind;

constexpr Seconds idleAge = 3 * Dates::day;
constexpr double idleShareOfCore = 0.0005;
constexpr std::uint64_t heavyBytes = std::uint64_t{1} << 30;
constexpr std::int64_t mostUsualCopies = 2;

/// Copies of a program without a file are told by the name they give themselves.
const std::string& executableOf(const MemoryConsumer& consumer) {
    const ProcessMemory* root = consumer.root();
    return root && !root->executableIsGone ? root->path : consumer.name;
}

/// What its copies share: the executable, and for an interpreter or runner the program it runs, since each script is
/// a program of its own.
std::string copiesKey(const MemoryConsumer& consumer) {
    std::string key = executableOf(consumer);
    if (const ProcessMemory* root = consumer.root())
        if (const auto program = root->script()) key += '\0' + *program;
    return key;
}

bool isAllExtensions(const MemoryConsumer& consumer) {
    return !consumer.processes.empty() && std::ranges::all_of(consumer.processes, isExtension, &ProcessMemory::path);
}

const LaunchJobRef* homebrewJob(const std::vector<LaunchJobRef>& jobs) {
    return firstWhere(jobs, [](const LaunchJobRef& job) { return job.label.starts_with(homebrewPrefix); });
}

Kind kindOfProgram(const MemoryConsumer& consumer, const std::vector<LaunchJobRef>& jobs) {
    if (isAllExtensions(consumer)) return Kind::managedByMacOS;
    if (jobs.empty()) return Kind::tool;
    return homebrewJob(jobs) ? Kind::service : Kind::agent;
}

Kind kindOfApp(const MemoryConsumer& consumer, const AppPresence* presence) {
    if (presence) {
        if (presence->kind == AppPresence::Kind::regular) return Kind::appWithoutWindows;
        return presence->kind == AppPresence::Kind::menuBar ? Kind::menuBarApp : Kind::agent;
    }
    const std::string executables = *consumer.appPath + "/Contents/MacOS/";
    const auto isAppItself = [&](const ProcessMemory& process) { return process.path.starts_with(executables); };
    if (std::ranges::any_of(consumer.processes, isAppItself)) return Kind::agent;
    return ProcessList::isAppleApp(*consumer.appPath) || isAllExtensions(consumer) ? Kind::managedByMacOS
                                                                                   : Kind::helpers;
}

Entry classified(const MemoryConsumer& consumer, const AppPresence* presence, const JobLabels& labels) {
    std::vector<LaunchJobRef> itsJobs = jobs(consumer, labels);
    const Kind kind = consumer.isApp() ? kindOfApp(consumer, presence) : kindOfProgram(consumer, itsJobs);
    Entry entry(consumer, kind, std::move(itsJobs));

    if (kind == Kind::service) entry.formula = homebrewJob(entry.jobs)->label.substr(homebrewPrefix.size());
    if (const ProcessMemory* root = consumer.root(); root && labels.contains(root->pid))
        entry.ownJob = entry.jobs.front();
    entry.essential = kind == Kind::managedByMacOS || std::ranges::any_of(entry.jobs, &LaunchJobRef::isApples) ||
                      isEssential(consumer, mapped(entry.jobs, &LaunchJobRef::label));
    return entry;
}

bool isUpdater(const Entry& entry) {
    const MemoryConsumer& consumer = entry.consumer;
    if (isUpdaterName(consumer.name)) return true;
    if (consumer.appPath) return isUpdaterName(Path::withoutExtension(Path::lastComponent(*consumer.appPath)));
    return isUpdaterName(Path::lastComponent(executableOf(consumer))) ||
           (entry.ownJob && isUpdaterName(entry.ownJob->label));
}

std::optional<std::int64_t> idleDays(const Entry& entry, Date now) {
    const ProcessMemory* root = entry.consumer.root();
    if (entry.consumer.isApp() || entry.inTerminal() || !root || !root->started) return std::nullopt;
    const Seconds age = now - *root->started;
    const bool isIdle =
        age >= idleAge && sumOf(entry.consumer.processes, &ProcessMemory::cpuSeconds) / age < idleShareOfCore;
    return isIdle ? std::optional(static_cast<std::int64_t>(age / Dates::day)) : std::nullopt;
}

std::vector<Entry::Reason> reasons(const Entry& entry, const LimitBytes& limits, std::int64_t copies, Date now) {
    const MemoryConsumer& consumer = entry.consumer;
    const ProcessMemory* root = consumer.root();
    const std::uint64_t* limit = entry.limitIdentity.isPrecise ? lookUp(limits, entry.limitKey()) : nullptr;

    std::vector<Entry::Reason> found;
    if (limit && *limit < consumer.footprint) found.emplace_back(Entry::OverLimit{*limit});
    if (entry.kind == Kind::helpers) found.emplace_back(Entry::AppNotOpen{consumer.name});
    if (isUpdater(entry)) found.emplace_back(Entry::Updater{});
    if (entry.kind == Kind::tool && !entry.inTerminal() && root && root->parentPID == 1)
        found.emplace_back(Entry::LeftRunning{});
    if (const auto days = idleDays(entry, now)) found.emplace_back(Entry::Idle{*days});
    if (entry.kind == Kind::appWithoutWindows) found.emplace_back(Entry::NoWindows{});
    if (consumer.footprint >= heavyBytes) found.emplace_back(Entry::Heavy{});
    if (copies > mostUsualCopies) found.emplace_back(Entry::Copies{copies});
    return found;
}

} // namespace

Analysis analyze(const std::vector<MemoryConsumer>& consumers, const AppPresences& presence, const JobLabels& jobs,
                 const LimitBytes& limits, const std::optional<WindowCounts>& windows, Date now) {
    StringMap<std::int64_t> copies;
    for (const MemoryConsumer& consumer : consumers)
        if (!consumer.isApp()) ++copies[copiesKey(consumer)];

    Analysis analysis;
    analysis.background.reserve(consumers.size());
    for (const MemoryConsumer& consumer : consumers) {
        const AppPresence* app = consumer.appPath ? lookUp(presence, *consumer.appPath) : nullptr;
        const WindowState state = windowState(consumer, presence, windows);
        if (state == WindowState::open || (state == WindowState::unknown && app)) {
            analysis.apps.push_back(consumer);
            continue;
        }
        Entry& entry = analysis.background.emplace_back(classified(consumer, app, jobs));
        entry.reasons = reasons(entry, limits, consumer.isApp() ? 0 : copies[copiesKey(consumer)], now);
    }
    std::ranges::stable_sort(analysis.background, std::greater(), [](const Entry& entry) {
        return std::pair(entry.probablyUnneeded(), entry.consumer.footprint);
    });
    return analysis;
}

std::vector<LaunchJobRef> jobs(const MemoryConsumer& consumer, const JobLabels& labels) {
    std::vector<LaunchJobRef> found;
    const auto add = [&](Pid pid) {
        const std::string* label = lookUp(labels, pid);
        if (label && !contains(found, LaunchJobRef{*label})) found.push_back({*label});
    };
    if (const ProcessMemory* root = consumer.root()) add(root->pid);
    std::ranges::for_each(consumer.pids, add);
    return found;
}

bool isExtension(std::string_view path) {
    return path.contains(".appex/") || path.contains(".systemextension/");
}

} // namespace BackgroundAnalyzer
