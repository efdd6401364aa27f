#include "app/monitor/MemoryMonitor.h"
#include "platform/base/Collections.h"
#include "platform/system/Windows.h"
#include "platform/system/Wording.h"

namespace {

using Kind = LimitNotices::Kind;
using Outcome = AppQuit::Outcome::Kind;

std::optional<Kind> noticeKind(const StopReport& report) {
    if (report.succeeded()) return std::nullopt;
    return report.leftAlone() || report.stillWatching ? Kind::over : Kind::failed;
}

std::optional<Kind> noticeKind(const std::optional<AppQuit::Outcome>& restart) {
    if (!restart || restart->kind == Outcome::stillRunning) return Kind::over;
    if (restart->kind == Outcome::reopened || restart->kind == Outcome::quitLater) return std::nullopt;
    return Kind::failed;
}

constexpr std::string_view overWords = "Over its limit";
constexpr std::string_view stillOverWords = "Still over its limit";
constexpr std::string_view toldWords = "Over its limit — you were told";

/// What the first outcome of an action did, as the limit's pause tells it. That the user was told is said only once
/// a notification was posted (`toldOf`): notices come at most once in a quiet period, or not at all.
std::string_view actedWords(MemoryLimit::Action action, const std::string& outcome, std::optional<Kind> kind) {
    if (action == MemoryLimit::Action::warn) return "it was still over at";
    if (kind || outcome.ends_with("(test mode)")) return "it was last tried at";
    return action == MemoryLimit::Action::stop ? "it was stopped at" : "it was restarted at";
}

} // namespace

void MemoryMonitor::act(const MemoryLimit& limit, const Candidate& candidate, MemoryLimit::Match match) {
    const std::uint64_t footprint = candidate.consumer->footprint;
    const auto action = std::make_shared<Enforcement>(Enforcement{addEvent(limit, footprint, ""), limit, footprint});

    if (limit.action == MemoryLimit::Action::warn)
        settle(*action, std::string(lastActed_.contains(limit.key) ? stillOverWords : overWords), Kind::over);
    else if (const auto refusal = whyNotToAct(limit, candidate, match))
        settle(*action, "Over its limit — " + *refusal, Kind::over);
    else if (limit.action == MemoryLimit::Action::stop)
        stopForLimit(action, *candidate.entry);
    else if (restartWay(*candidate.entry) == RestartWay::app)
        restartAppForLimit(action, *candidate.consumer);
    else
        restartJobsForLimit(action, *candidate.entry);
}

std::optional<std::string> MemoryMonitor::whyNotToAct(const MemoryLimit& limit, const Candidate& candidate,
                                                      MemoryLimit::Match match) const {
    const bool restarts = limit.action == MemoryLimit::Action::restart;
    if (!candidate.consumer->takesCloseRequests)
        return (restarts ? "not restarted: " : "not quit: ") + Windows::whyWindowsCantBeClosed();
    if (!candidate.entry) {
        return (restarts ? "not restarted because " : "not quit because ") +
               windowProblem(*candidate.consumer).value_or("it had a window open a moment ago");
    }

    const BackgroundEntry& entry = *candidate.entry;
    const std::string notDone = restarts ? "not restarted" : "not stopped";
    if (!MemoryLimit::mayAct(match, candidate.identity)) return notDone + ": " + cantAct(match, candidate.identity);
    if (entry.inTerminal()) return notDone + Wording::local(" because it's running in a Terminal window");
    if (entry.kind == BackgroundEntry::Kind::managedByMacOS)
        return Wording::local("macOS manages it, so it's left alone");
    if (const auto window = windowProblem(entry.consumer)) return notDone + " because " + *window;
    if (restarts && !restartWay(entry))
        return Wording::local("not restarted: macOS doesn't start it, so it can't be restarted");
    return std::nullopt;
}

void MemoryMonitor::stopForLimit(const EnforcementRef& action, const BackgroundEntry& entry) {
    const auto done = settleByReport(action, "Stopping…", "Would be stopped (test mode)", &StopReport::text);
    track(action, stop(entry, true, done));
}

void MemoryMonitor::restartJobsForLimit(const EnforcementRef& action, const BackgroundEntry& entry) {
    const auto done = settleByReport(action, "Restarting…", wouldBeRestarted, restartJobWords);
    track(action, restartJobs(entry, true, done));
}

void MemoryMonitor::restartAppForLimit(const EnforcementRef& action, const MemoryConsumer& consumer) {
    const RestartOptions options{.activate = false, .unlessWindowOpen = true, .byLimit = true};
    if (testMode()) {
        restart(consumer, options);
        settle(*action, wouldBeRestarted, std::nullopt);
        return;
    }

    setOutcome(action->event, "Restarting…");
    action->app = consumer.appPath;
    const auto done = [this, action](const std::optional<AppQuit::Outcome>& outcome, const std::string& words) {
        settle(*action, words, noticeKind(outcome), outcome && outcome->leftItClosed() ? action->app : std::nullopt);
    };
    track(action, restart(consumer, options, done));
}

/// Writes the progress into the event, and gives the completion that replaces it. Test mode is read now, so that
/// switching it later doesn't change how the result is recorded.
MemoryMonitor::StopDone MemoryMonitor::settleByReport(const EnforcementRef& action, std::string progress,
                                                      std::string inTestMode,
                                                      std::function<std::string(const StopReport&)> words) {
    if (testMode()) return [this, action, inTestMode](const StopReport&) { settle(*action, inTestMode, std::nullopt); };
    setOutcome(action->event, std::move(progress));
    return [this, action, words](const StopReport& report) { settle(*action, words(report), noticeKind(report)); };
}

void MemoryMonitor::track(const EnforcementRef& action, std::optional<ActionHandle> task) {
    std::erase_if(underWay_, [](const EnforcementRef& earlier) { return earlier->task->hasEnded(); });
    action->task = std::move(task);
    if (action->task) underWay_.push_back(action);
}

/// The first outcome releases the limit in the watch and may notify; a later one notifies only of a failure.
void MemoryMonitor::settle(Enforcement& action, const std::string& outcome, std::optional<Kind> kind,
                           std::optional<std::string> openPath) {
    if (action.dropped) return;
    setOutcome(action.event, outcome, std::move(openPath));
    if (action.quiet) return;

    const bool isFirst = !std::exchange(action.settled, true);
    if (isFirst) {
        watch_.finished(action.limit.key, scheduler_.uptime());
        lastActed_[action.limit.key] = actedWords(action.limit.action, outcome, kind);
        actedEvent_[action.limit.key] = action.event;
        pausesChanged_ = pausesChanged_.peek() + 1;
        pauseEnds_[action.limit.key] =
            scheduler_.after(LimitWatch::cooldown, [this] { pausesChanged_ = pausesChanged_.peek() + 1; });
    }
    if (!kind || !(isFirst || kind == Kind::failed)) return;
    const bool tellsOfEvent = action.limit.action == MemoryLimit::Action::warn;
    tell(action.limit, *kind, action.footprint, outcome, tellsOfEvent ? std::optional(action.event) : std::nullopt);
}

void MemoryMonitor::toldOf(const std::string& key, Uuid event) {
    if (LimitEvent* entry = editEvent(event)) entry->outcome = toldWords;
    const Uuid* acted = lookUp(actedEvent_, key);
    if (!acted || *acted != event || !lastActed_.contains(key)) return;
    lastActed_[key] = "you were told at";
    pausesChanged_ = pausesChanged_.peek() + 1;
}

void MemoryMonitor::setOutcome(Uuid id, std::string outcome, std::optional<std::string> openPath) {
    if (LimitEvent* event = editEvent(id)) {
        event->outcome = std::move(outcome);
        event->openPath = std::move(openPath);
    }
}
