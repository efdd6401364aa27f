#pragma once

#include "app/monitor/Machine.h"
#include "platform/base/Collections.h"
#include "platform/base/Scheduler.h"
#include "platform/base/Strings.h"
#include "tests/support/MadeUpPrograms.h"

#include <mutex>
#include <set>

/// A made-up computer for the memory monitor, on which nothing real is read or touched. Fill it while the scheduler
/// is settled; the monitor's next sample finds all of it:
///
///     machine->addTool(20, "worker", 3 * gibibyte);
///     machine->addApp(30, "Editor", gibibyte, /* windows */ 1);
///     monitor.sample(true);
///     scheduler.settle();
class FakeMachine : public Machine {
public:
    explicit FakeMachine(const Scheduler& scheduler) : scheduler_(scheduler) {}

    /// What a sample reads; its snapshot is dated by the scheduler.
    MemoryReading state{.snapshot = {.total = 16 * gibibyte,
                                     .app = 5 * gibibyte,
                                     .wired = 2 * gibibyte,
                                     .compressed = gibibyte,
                                     .cached = 6 * gibibyte,
                                     .free = 2 * gibibyte}};
    std::optional<std::vector<BackgroundItem>> backgroundItems = std::vector<BackgroundItem>();
    std::optional<Date> booted;

    /// The processes that go on when they are asked or told to end. All others end at once.
    std::set<Pid> stubborn;
    bool passesRequestsOn = true;
    std::optional<std::string> openFailure;
    HelperProgram::Result launchctlResult;
    /// Whether background items are listed at all, as on a Mac.
    bool launchd = true;
    HelperProgram::Result scriptResult;

    /// All that was done, in order: "TERM 20", "KILL 20", "quit 30", "force quit 30", "open PATH",
    /// "launchctl ARGUMENTS" (but for its queries) and "script TEXT".
    std::vector<std::string> actions;
    int readings = 0;
    int itemReadings = 0;

    ProcessMemory& addTool(Pid pid, const std::string& name, std::uint64_t footprint, Pid parent = 1) {
        return state.processes.emplace_back(madeUpProcess(pid, "/opt/tools/" + name, footprint, parent));
    }

    /// A tool that launchd runs for the user, with its property list.
    ProcessMemory& addJob(Pid pid, const std::string& label, std::uint64_t footprint) {
        (*state.jobs)[pid] = label;
        backgroundItems->push_back(
            {.label = label, .plistPath = "/Library/LaunchAgents/" + label + ".plist", .pid = pid});
        return addTool(pid, label.substr(label.rfind('.') + 1), footprint);
    }

    /// The app lies at /Applications/NAME.app.
    ProcessMemory& addApp(Pid pid, const std::string& name, std::uint64_t footprint, std::int64_t windows = 0) {
        const std::string bundle = "/Applications/" + name + ".app";
        auto& main = state.processes.emplace_back(madeUpProcess(pid, bundle + "/Contents/MacOS/" + name, footprint));
        state.apps.push_back({.process = main.identity(), .name = name, .bundlePath = bundle});
        if (windows > 0) (*state.windows)[pid] = windows;
        return main;
    }

    ProcessMemory* find(Pid pid) {
        return firstWhere(state.processes, [&](const ProcessMemory& process) { return process.pid == pid; });
    }

    void end(Pid pid) {
        std::erase_if(state.processes, [&](const ProcessMemory& process) { return process.pid == pid; });
        std::erase_if(state.apps, [&](const RunningApplication& app) { return app.pid() == pid; });
        if (state.jobs) state.jobs->erase(pid);
        if (state.windows) state.windows->erase(pid);
    }

    MemoryReading read() override {
        const std::scoped_lock held(lock_);
        ++readings;
        MemoryReading reading = state;
        reading.snapshot.date = scheduler_.now();
        return reading;
    }

    std::optional<std::vector<BackgroundItem>> items(const std::vector<BackgroundItem>&) override {
        ++itemReadings;
        return backgroundItems;
    }

    /// Every job counts as loaded. Booting one out or restarting it ends its processes.
    bool hasLaunchd() override { return launchd; }

    HelperProgram::Result launchctl(const LaunchJobs::Command& arguments, Seconds) override {
        const std::scoped_lock held(lock_);
        if (arguments.front() == "print") return {};
        actions.push_back("launchctl " + Strings::joined(arguments, " "));
        if (launchctlResult.status == 0 && isOneOf(arguments.front(), {"bootout", "kickstart"}))
            for (const auto& [pid, label] : state.jobs.value_or(JobLabels()))
                if (arguments.back().ends_with("/" + label) && !stubborn.contains(pid)) end(pid);
        return launchctlResult;
    }

    HelperProgram::Result runScript(const std::string& script) override {
        note("script " + script);
        return scriptResult;
    }

    std::optional<Date> bootDate() override { return booted; }

    WindowLook look() override {
        const std::scoped_lock held(lock_);
        const AppPresences presence = AppPresence::current(state.windows, state.apps);
        return {state.windows, presence, state.windows, presence};
    }

    std::optional<ProcessMemory> process(Pid pid) override {
        const std::scoped_lock held(lock_);
        return find(pid) ? std::optional(*find(pid)) : std::nullopt;
    }

    bool isSame(const ProcessMemory& sampled) override { return runs(sampled.identity()); }
    bool isTerminated(const RunningApplication& app) override { return !runs(app.process); }

    std::optional<RunningApplication> app(Pid pid) override {
        const std::scoped_lock held(lock_);
        const auto found = std::ranges::find(state.apps, pid, &RunningApplication::pid);
        return found == state.apps.end() ? std::nullopt : std::optional(*found);
    }

    std::expected<void, Errno> send(Signal signal, const ProcessMemory& process) override {
        if (!askToEnd(signal == Signal::kill ? "KILL" : "TERM", process.pid)) return std::unexpected(Errno{EPERM});
        return {};
    }

    bool terminate(const RunningApplication& app) override { return askToEnd("quit", app.pid()); }
    bool forceTerminate(const RunningApplication& app) override { return askToEnd("force quit", app.pid()); }

    std::expected<void, std::string> open(const std::string& bundlePath, bool) override {
        note("open " + bundlePath);
        if (openFailure) return std::unexpected(*openFailure);
        return {};
    }

private:
    bool runs(const ProcessIdentity& identity) {
        const auto current = process(identity.pid);
        return current && current->identity() == identity;
    }

    void note(std::string action) {
        const std::scoped_lock held(lock_);
        actions.push_back(std::move(action));
    }

    bool askToEnd(const std::string& how, Pid pid) {
        if (!passesRequestsOn) return false;
        note(how + " " + std::to_string(pid));
        const std::scoped_lock held(lock_);
        if (!stubborn.contains(pid)) end(pid);
        return true;
    }

    const Scheduler& scheduler_;
    std::mutex lock_;
};
