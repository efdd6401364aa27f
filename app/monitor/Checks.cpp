#include "app/monitor/MemoryMonitor.h"
#include "core/memory/Recheck.h"
#include "platform/base/Collections.h"

#include <fmt/format.h>

namespace {

constexpr const char* goneReason = "it isn't running any more";

} // namespace

std::expected<BackgroundEntry, MemoryMonitor::Refusal> MemoryMonitor::recheck(const BackgroundEntry& entry) const {
    auto fresh = ::recheck(entry, background(), apps(), jobsByPID());
    if (fresh) return std::move(*fresh);
    if (fresh.error() == ProgramChange::gone) return std::unexpected(Refusal{.why = goneReason, .gone = true});
    if (fresh.error() == ProgramChange::inUse)
        return std::unexpected(
            Refusal{windowProblem(entry.consumer).value_or("it has opened a window since it was shown")});
    if (entry.consumer.isApp()) return std::unexpected(Refusal{openedAgainReason});
    return std::unexpected(Refusal{"it has ended since it was shown, and another program now has its process ID"});
}

std::expected<MemoryConsumer, MemoryMonitor::Refusal> MemoryMonitor::recheck(const MemoryConsumer& consumer) const {
    auto fresh = ::recheck(consumer, consumers());
    if (fresh) return std::move(*fresh);
    const bool gone = fresh.error() == ProgramChange::gone;
    return std::unexpected(Refusal{gone ? goneReason : openedAgainReason, gone});
}

void MemoryMonitor::leftAlone(const std::string& action, const std::string& name, const std::string& why) {
    if (testMode())
        logTest(action, "Nothing is done", name + ": " + why);
    else
        show(name + " was left alone: " + why + ".");
}

std::optional<std::string> MemoryMonitor::windowProblem(const MemoryConsumer& consumer) const {
    return windowProblem(consumer, machine_.look());
}

std::optional<std::string> MemoryMonitor::windowProblem(const MemoryConsumer& consumer, const WindowLook& look) {
    return WindowLook::words(look.seen(consumer), "it");
}

std::optional<RunningApplication> MemoryMonitor::runningApp(const MemoryConsumer& consumer) const {
    if (!consumer.isApp()) return std::nullopt;
    std::optional<RunningApplication> accessory;
    for (const Pid pid : consumer.pids) {
        auto app = machine_.app(pid);
        if (!app || app->bundlePath != consumer.appPath) continue;
        if (app->policy == ActivationPolicy::regular) return app;
        if (app->policy == ActivationPolicy::accessory && !accessory) accessory = std::move(app);
    }
    return accessory;
}

/// Whether the app is still the run that was sampled, and not a later one under the same process ID.
bool MemoryMonitor::isVerified(const RunningApplication& app, const MemoryConsumer& consumer) const {
    const auto sampled = std::ranges::find(consumer.processes, app.pid(), &ProcessMemory::pid);
    return sampled != consumer.processes.end() && machine_.isSame(*sampled);
}

/// Tells one run of a program from the next.
std::string MemoryMonitor::instance(const MemoryConsumer& consumer) {
    const ProcessMemory* root = consumer.root();
    return root ? fmt::format("{}@{}", root->pid, root->startStamp) : "0@0";
}

std::vector<ProcessMemory> MemoryMonitor::processes(const LaunchJobRef& job, const BackgroundEntry& entry) const {
    return filtered(entry.consumer.processes, [&](const ProcessMemory& process) {
        const std::string* label = lookUp(jobsByPID(), process.pid);
        return label && *label == job.label && machine_.isSame(process);
    });
}

/// What records that a limit's request has gone out; empty for the user's own requests.
Job MemoryMonitor::askedOnce(bool byLimit, const MemoryConsumer& consumer, LimitWatch::Request request) {
    if (!byLimit) return {};
    return [this, run = instance(consumer), request] { watch_.mayAskToQuit(run, scheduler_.uptime(), request); };
}
