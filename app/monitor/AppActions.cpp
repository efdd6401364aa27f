#include "app/monitor/MemoryMonitor.h"
#include "core/text/Format.h"
#include "platform/base/Path.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

namespace {

using Kind = AppQuit::Outcome::Kind;
using Part = StopReport::Part;

std::string quitDetail(const RunningApplication& app) {
    return Wording::format("Asks the app to quit, like ⌘Q (process {})", app.pid());
}

} // namespace

void MemoryMonitor::quit(const MemoryConsumer& consumer) {
    const std::string what = "Quit " + consumer.name;
    const auto fresh = recheck(consumer);
    if (!fresh) return leftAlone(what, consumer.name, fresh.error().why);
    const auto app = runningApp(*fresh);
    if (!app) return;
    if (testMode()) return logTest(what, quitDetail(*app));
    if (!isVerified(*app, *fresh)) return leftAlone(what, consumer.name, openedAgainReason);

    if (!machine_.terminate(*app))
        show(consumer.name + Wording::local(" wasn't asked to quit: macOS didn't pass the request on."));
    refreshSoon();
}

std::optional<ActionHandle> MemoryMonitor::restart(const MemoryConsumer& consumer, RestartOptions options,
                                                   RestartDone done) {
    const std::string what = "Restart " + consumer.name;
    const auto refuse = [&](const std::string& why) {
        if (done)
            done(std::nullopt, std::string(notRestarted) + why);
        else
            leftAlone(what, consumer.name, why);
        return std::nullopt;
    };

    const auto fresh = recheck(consumer);
    if (!fresh) return refuse(fresh.error().why);
    const auto app = runningApp(*fresh);
    if (!app) return refuse("it isn't an app that can be quit");
    const auto window = options.unlessWindowOpen ? windowProblem(*fresh) : std::nullopt;
    if (testMode()) {
        logTest(what,
                Wording::local("Quits it like ⌘Q, then opens ") + Format::path(app->bundlePath) +
                    " again once it has quit",
                window);
        if (done && window) return refuse(*window);
        if (done) done(AppQuit::Outcome{Kind::reopened}, wouldBeRestarted);
        return std::nullopt;
    }
    if (window) return refuse(*window);
    if (!isVerified(*app, *fresh)) return refuse(openedAgainReason);

    if (!done) done = restartNotices(consumer.name, app->bundlePath);
    return watchQuit(
        *app, {.reopen = [this, path = app->bundlePath, options] { return machine_.open(path, options.activate); },
               .patience = AppQuit::restartPatience,
               .sent = askedOnce(options.byLimit, *fresh, LimitWatch::Request::restart),
               .report = [done](const AppQuit::Outcome& outcome) { done(outcome, restartWords(outcome)); }});
}

/// Shows the reports of one restart as one notice; a restart that went well needs none.
MemoryMonitor::RestartDone MemoryMonitor::restartNotices(std::string name, std::string bundlePath) {
    return [=, this, id = Uuid::random()](const std::optional<AppQuit::Outcome>& outcome, const std::string& words) {
        if (outcome->kind == Kind::reopened) return;
        show(name + ": " + words + ".", outcome->leftItClosed() ? std::optional(bundlePath) : std::nullopt, id);
    };
}

std::string MemoryMonitor::restartWords(const AppQuit::Outcome& outcome) {
    switch (outcome.kind) {
    case Kind::couldNotAsk: return std::string(notRestarted) + Wording::local(notPassedOnReason);
    case Kind::quit:
    case Kind::reopened: return "Restarted";
    case Kind::stillRunning:
        return "Asked to quit, but it hadn't quit 10 minutes later, so it won't be opened again by itself";
    case Kind::quitLater: return "It quit later; it wasn't opened again";
    case Kind::gaveUp:
        return "Asked to quit, but it was still running half an hour later; it's no longer watched, and won't be "
               "opened again by itself";
    case Kind::reopenFailed: return "Quit, but it didn't open again (" + outcome.failure + ")";
    }
    std::unreachable();
}

StopReport MemoryMonitor::quitReport(const AppQuit::Outcome& outcome) {
    switch (outcome.kind) {
    case Kind::couldNotAsk: return {{Part::failed(Wording::local(notPassedOnReason))}};
    case Kind::reopenFailed: return {{Part::failed(outcome.failure)}};
    case Kind::quit:
    case Kind::reopened: return ProgramStop::report(Ending::ended);
    case Kind::stillRunning: return ProgramStop::report(Ending::stillRunning);
    case Kind::quitLater: return ProgramStop::report(Ending::endedLater);
    case Kind::gaveUp: return ProgramStop::report(Ending::gaveUp);
    }
    std::unreachable();
}

std::optional<ActionHandle> MemoryMonitor::quitInBackground(const MemoryConsumer& consumer,
                                                            const RunningApplication& app, bool byLimit,
                                                            StopDone finish) {
    auto problem = windowProblem(consumer);
    if (testMode())
        logTest("Quit " + consumer.name, quitDetail(app), problem);
    else if (!problem && !isVerified(app, consumer))
        problem = openedAgainReason;

    if (problem || testMode()) {
        finish({{problem ? Part::leftAlone(*problem) : Part::stopped()}});
        return std::nullopt;
    }
    return watchQuit(app, {.sent = askedOnce(byLimit, consumer, LimitWatch::Request::quit),
                           .report = [finish](const AppQuit::Outcome& outcome) { finish(quitReport(outcome)); }});
}

ActionHandle MemoryMonitor::watchQuit(const RunningApplication& app, AppQuit::Request request) {
    request.terminate = [this, app] { return machine_.terminate(app); };
    request.hasQuit = [this, app] { return machine_.isTerminated(app); };
    request.report = [this, report = std::move(request.report)](const AppQuit::Outcome& outcome) {
        report(outcome);
        refreshSoon();
    };
    return ActionHandle::start(tasks_, scheduler_, std::move(request));
}

void MemoryMonitor::openApp(std::string path, std::optional<Uuid> event, std::optional<Uuid> notice) {
    const std::string name(Path::withoutExtension(Path::lastComponent(path)));
    if (testMode()) return logTest("Open " + name, "Opens " + Format::path(path));

    if (const auto opened = machine_.open(path, true); !opened) {
        show(name + " didn't open: " + opened.error(), path);
    } else {
        if (LimitEvent* offer = event ? editEvent(*event) : nullptr) {
            offer->outcome += "; opened again";
            offer->openPath.reset();
        }
        if (notice) dismiss({.id = *notice});
    }
    refreshSoon();
}

std::optional<MemoryMonitor::RestartWay> MemoryMonitor::restartWay(const BackgroundEntry& entry) const {
    if (runningApp(entry.consumer)) return RestartWay::app;
    if (!entry.jobs.empty()) return RestartWay::jobs;
    return std::nullopt;
}
