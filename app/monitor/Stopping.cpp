#include "app/monitor/MemoryMonitor.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/memory/Recheck.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

namespace {

using Part = StopReport::Part;

std::optional<std::string> whyNeverStopped(const ProcessMemory& process) {
    if (process.isSystem()) return Wording::local("Part of macOS: never stopped");
    if (BackgroundAnalyzer::isExtension(process.path))
        return Wording::local("An extension macOS starts when it's needed: never stopped");
    return std::nullopt;
}

/// Whether one of the program's own processes above this one is a launchd job, which takes it along when it stops.
bool underJob(const ProcessMemory& process, const MemoryConsumer& program, const JobLabels& jobs) {
    constexpr int mostAncestors = 32;
    Pid ancestor = process.parentPID;
    for (int step = 0; step < mostAncestors; ++step) {
        const auto found = std::ranges::find(program.processes, ancestor, &ProcessMemory::pid);
        if (found == program.processes.end()) return false;
        if (jobs.contains(ancestor)) return true;
        ancestor = found->parentPID;
    }
    return false;
}

std::string signalDetail(const ProcessMemory& process, Signal signal, const RunningApplication* app) {
    if (app) return Wording::format("Quit {} like ⌘Q (process {})", app->name.empty() ? "app" : app->name, process.pid);
    return fmt::format("kill -{} {}   ({})", signal == Signal::kill ? "KILL" : "TERM", process.pid,
                       Format::path(process.path));
}

} // namespace

std::optional<ActionHandle> MemoryMonitor::stop(const BackgroundEntry& entry, bool byLimit, StopDone done) {
    const std::string what = "Stop " + entry.consumer.name;
    const auto fresh = recheck(entry);
    if (!fresh) {
        const auto& [why, gone] = fresh.error();
        if (!gone) leftAlone(what, entry.consumer.name, why);
        if (done) done({{gone ? Part::alreadyStopped() : Part::leftAlone(why)}});
        return std::nullopt;
    }

    const MemoryConsumer& program = fresh->consumer;
    if (!done) done = stopNotices("stop", program.name);
    if (const auto app = runningApp(program)) return quitInBackground(program, *app, byLimit, done);

    const WindowLook look = machine_.look();
    if (const auto window = windowProblem(program, look)) {
        if (testMode()) logTest(what, "Nothing is done", Unicode::capitalizedFirst(*window));
        done({{Part::leftAlone(*window)}});
        return std::nullopt;
    }

    ProgramStop::Request request = askToEnd(*fresh, what, look);
    if (testMode()) {
        for (const auto& entry : request.jobs)
            launchctl(LaunchJobs::stopCommands(entry.job), entry.job, what);
        request.parts.insert(request.parts.begin(), request.jobs.size() + request.asked.size(), Part::stopped());
        done({request.parts});
        return std::nullopt;
    }
    request.sent = askedOnce(byLimit, program, LimitWatch::Request::stop);
    request.report = std::move(done);
    return watchStop(std::move(request), LaunchJobs::stopCommands);
}

/// Signals the processes that launchd doesn't look after, and lists the jobs of the others: launchd would only start
/// those again.
ProgramStop::Request MemoryMonitor::askToEnd(const BackgroundEntry& entry, const std::string& what,
                                             const WindowLook& look) {
    ProgramStop::Request request;
    std::set<std::string> listed;
    for (const ProcessMemory& process : entry.consumer.processes) {
        const std::string* label = lookUp(jobsByPID(), process.pid);
        if (const auto why = whyNeverStopped(process)) {
            if (testMode()) logTest(what, fmt::format("Leaves process {} alone", process.pid), why);
        } else if (label && machine_.isSame(process)) {
            const LaunchJobRef job{*label, LaunchDomain::user};
            if (listed.insert(*label).second) request.jobs.push_back({job, processes(job, entry)});
        } else if (!underJob(process, entry.consumer, jobsByPID())) {
            signalAndNote(request, process, Signal::terminate, what, look);
        }
    }
    return request;
}

void MemoryMonitor::stopAll(const std::vector<BackgroundEntry>& entries) {
    std::vector<std::string> changed;
    for (const BackgroundEntry& entry : entries) {
        const auto note = [&](const std::string& how) { changed.push_back(entry.consumer.name + " (" + how + ")"); };
        const auto fresh = ::recheck(entry, background(), apps(), jobsByPID());
        if (fresh && fresh->probablyUnneeded())
            stop(*fresh);
        else if (fresh)
            note("it no longer looks unneeded");
        else if (fresh.error() == ProgramChange::replaced)
            note("it ended, and another program now has its process ID");
        else if (fresh.error() == ProgramChange::inUse)
            note(windowProblem(entry.consumer).value_or("it has opened a window since"));
    }
    if (changed.empty()) return;

    const std::string text = "Left alone, because they changed since you looked: " + Strings::joined(changed, ", ");
    if (testMode())
        logTest("Stop All", fmt::format("Leaves {} alone", changed.size()), text);
    else
        show(text + ".");
}

void MemoryMonitor::forceStop(const BackgroundEntry& entry) {
    const std::string what = "Force stop " + entry.consumer.name;
    const auto fresh = recheck(entry);
    if (!fresh) {
        if (!fresh.error().gone) leftAlone(what, entry.consumer.name, fresh.error().why);
        return;
    }
    const MemoryConsumer& program = fresh->consumer;
    const WindowLook look = machine_.look();
    if (const auto window = windowProblem(program, look)) return leftAlone(what, program.name, *window);

    ProgramStop::Request request{.patience = ProgramStop::forcedPatience,
                                 .report = stopNotices("force stop", program.name)};
    for (const ProcessMemory& process : program.processes)
        if (!jobsByPID->contains(process.pid) && !whyNeverStopped(process))
            signalAndNote(request, process, Signal::kill, what, look);
    if (!testMode()) watchStop(std::move(request));
}

void MemoryMonitor::signalAndNote(ProgramStop::Request& request, const ProcessMemory& process, Signal kind,
                                  const std::string& what, const WindowLook& look) {
    if (Part part = signal(process, kind, what, look); part == Part::stopped())
        request.asked.push_back(process);
    else
        request.parts.push_back(std::move(part));
}

/// `stopped` means that the process was asked to end.
StopReport::Part MemoryMonitor::signal(const ProcessMemory& process, Signal kind, const std::string& what,
                                       const WindowLook& look) {
    const bool same = machine_.isSame(process);
    const auto app = machine_.app(process.pid);
    const auto seen = look.seen(process.pid, app ? std::optional(app->bundlePath) : std::nullopt);
    const auto window =
        same ? WindowLook::words(seen, app && !app->name.empty() ? app->name : process.name) : std::nullopt;
    const RunningApplication* appToAsk = app && app->policy != ActivationPolicy::prohibited ? &*app : nullptr;

    if (testMode()) logTest(what, signalDetail(process, kind, appToAsk), same ? window : "It has already exited");
    if (window) return Part::leftAlone(*window);
    if (!same) return Part::alreadyStopped();
    if (testMode()) return Part::stopped();

    if (appToAsk) {
        const bool asked = kind == Signal::kill ? machine_.forceTerminate(*app) : machine_.terminate(*app);
        return asked ? Part::stopped() : Part::failed(Wording::local(notPassedOnReason));
    }
    const auto sent = machine_.send(kind, process);
    if (sent) return Part::stopped();
    return sent.error() == ESRCH ? Part::alreadyStopped() : Part::failed(sent.error().text());
}

MemoryMonitor::StopDone MemoryMonitor::stopNotices(std::string verb, std::string name) {
    return [=, this, id = Uuid::random()](const StopReport& report) {
        const bool wasTold = std::ranges::count(notices(), id, &Notice::id) > 0;
        if (auto text = report.message(verb, name, wasTold)) show(std::move(*text), {}, id);
    };
}

/// Runs `commands` for each of the request's jobs, and watches all that was asked to end.
ActionHandle MemoryMonitor::watchStop(ProgramStop::Request request, JobCommands commands) {
    request.act = [this, commands](const LaunchJobRef& job) { return perform(commands(job), job); };
    request.isRunning = [this](const ProcessMemory& process) { return machine_.isSame(process); };
    request.report = [this, report = std::move(request.report)](const StopReport& result) {
        report(result);
        refreshSoon();
    };
    return ActionHandle::start(tasks_, scheduler_, std::move(request));
}
