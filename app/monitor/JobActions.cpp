#include "app/monitor/MemoryMonitor.h"
#include "core/scan/PlaceGate.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Unicode.h"

namespace {

using Part = StopReport::Part;

} // namespace

std::vector<LaunchJobRef> MemoryMonitor::listedJobs(const BackgroundEntry& entry) const {
    return filtered(entry.jobs, [&](const LaunchJobRef& job) {
        return std::ranges::count(items(), job.label, &BackgroundItem::label) > 0;
    });
}

void MemoryMonitor::turnOff(const BackgroundEntry& entry) {
    const std::string what = "Turn off " + entry.consumer.name;
    const auto fresh = recheck(entry);
    if (!fresh && !fresh.error().gone) return leftAlone(what, entry.consumer.name, fresh.error().why);
    if (const auto window = fresh ? windowProblem(fresh->consumer) : std::nullopt)
        return leftAlone(what, fresh->consumer.name, *window);

    // A job can be turned off while nothing of it runs.
    for (const LaunchJobRef& job : listedJobs(fresh ? *fresh : entry))
        jobAction(LaunchJobs::turnOffCommands, job, "turn off",
                  fresh ? processes(job, *fresh) : std::vector<ProcessMemory>());
    refreshSoon();
}

void MemoryMonitor::restartFresh(const BackgroundEntry& entry) {
    const auto fresh = recheck(entry);
    if (!fresh)
        leftAlone("Restart " + entry.consumer.name, entry.consumer.name, fresh.error().why);
    else if (restartWay(*fresh))
        restartJobs(*fresh);
}

std::optional<ActionHandle> MemoryMonitor::restartJobs(const BackgroundEntry& entry, bool byLimit, StopDone done) {
    const auto refuse = [&](const std::string& why) {
        if (done)
            done({{Part::leftAlone(why)}});
        else
            leftAlone("Restart " + entry.consumer.name, entry.consumer.name, why);
        return std::nullopt;
    };

    const auto fresh = recheck(entry);
    if (!fresh) return refuse(fresh.error().why);
    if (restartWay(*fresh) == RestartWay::app) {
        const auto asReport = [done](const auto& outcome, const auto& words) { done(restartReport(outcome, words)); };
        return restart(fresh->consumer, {.unlessWindowOpen = true, .byLimit = byLimit},
                       done ? asReport : RestartDone());
    }
    if (const auto window = windowProblem(fresh->consumer)) return refuse(*window);

    if (testMode()) {
        for (const LaunchJobRef& job : fresh->jobs)
            launchctl(LaunchJobs::restartCommands(job), job, "Restart " + job.label);
        if (done) done({{Part::stopped()}});
        return std::nullopt;
    }
    ProgramStop::Request request{.sent = askedOnce(byLimit, fresh->consumer, LimitWatch::Request::restart),
                                 .report = done ? done : stopNotices("restart", fresh->consumer.name)};
    for (const LaunchJobRef& job : fresh->jobs)
        request.jobs.push_back({job, processes(job, *fresh)});
    return watchStop(std::move(request), LaunchJobs::restartCommands);
}

/// The restart of an app, told as that of launchd jobs would be.
StopReport MemoryMonitor::restartReport(const std::optional<AppQuit::Outcome>& outcome, const std::string& words) {
    using enum AppQuit::Outcome::Kind;
    if (!outcome) return {{Part::leftAlone(words.substr(notRestarted.size()))}};
    if (outcome->kind == reopened || outcome->kind == stillRunning || outcome->kind == gaveUp)
        return quitReport(*outcome);
    return {{Part::failed(words)}};
}

std::string MemoryMonitor::restartJobWords(const StopReport& report) {
    if (report.succeeded()) return report.late ? "Restarted fresh (it took a while)" : "Restarted fresh";
    for (const Part& part : report.parts) {
        if (part.kind == Part::Kind::leftAlone) return std::string(notRestarted) + part.why;
        if (part.kind == Part::Kind::failed) return "Couldn't restart: " + part.why;
    }
    return report.gaveUp ? "Asked to restart, but the process it had was still running half an hour later"
                         : "Asked to restart; the process it had is still running";
}

void MemoryMonitor::stop(const BackgroundItem& item) {
    jobAction(LaunchJobs::stopCommands, item.job(), "stop", processes(item));
    refreshSoon();
}

void MemoryMonitor::turnOff(const BackgroundItem& item) {
    jobAction(LaunchJobs::turnOffCommands, item.job(), "turn off", processes(item));
    refreshSoon();
}

void MemoryMonitor::turnOn(const BackgroundItem& item) {
    const LaunchJobRef job = item.job();
    const std::string what = "Turn on " + item.label;
    if (PlaceGate::shared().resolve(item.plistPath, Home::path()).isPath()) {
        launchctl(LaunchJobs::turnOnCommands(job, item.plistPath), job, what);
    } else {
        launchctl(LaunchJobs::turnOnCommands(job, std::nullopt), job, what, "Its file is gone",
                  [this, job] { show(job.label + " was turned on, but not started: its file is gone."); });
    }
    refreshSoon();
}

/// Changes a job and, where it is the user's own, watches its processes end.
void MemoryMonitor::jobAction(JobCommands commands, const LaunchJobRef& job, const std::string& verb,
                              std::vector<ProcessMemory> watching) {
    if (job.domain == LaunchDomain::system || !LaunchJobs::isValidLabel(job.label) || testMode())
        launchctl(commands(job), job, Unicode::capitalizedFirst(verb) + " " + job.label);
    else
        watchStop({.jobs = {{job, std::move(watching)}}, .report = stopNotices(verb, job.label)}, commands);
}

std::vector<ProcessMemory> MemoryMonitor::processes(const BackgroundItem& item) const {
    const auto process = item.pid ? machine_.process(*item.pid) : std::nullopt;
    return process ? std::vector{*process} : std::vector<ProcessMemory>();
}
