#include "app/monitor/MemoryMonitor.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/system/Preferences.h"

namespace {

constexpr std::string_view limitsPreference = "memory.limits";

std::optional<MemoryLimit> firstLimit(const std::vector<MemoryLimit>& limits, auto test) {
    const MemoryLimit* found = firstWhere(limits, test);
    return found ? std::optional(*found) : std::nullopt;
}

std::string noLongerWatched(std::string outcome) {
    outcome = Strings::replaced(outcome, "Stopping…", "Asked to stop");
    outcome = Strings::replaced(outcome, "Restarting…", "Asked to restart");
    outcome = Strings::replaced(outcome, " (watching for it to end)", "");
    return outcome + " — no longer watched: the limit was removed";
}

} // namespace

std::optional<MemoryLimit> MemoryMonitor::limitFor(const std::string& key) const {
    return firstLimit(limits(), [&](const MemoryLimit& limit) { return limit.key == key; });
}

std::optional<MemoryLimit> MemoryMonitor::limitApplyingTo(const LimitIdentity& identity) const {
    return firstLimit(limits(), [&](const MemoryLimit& limit) { return limit.match(identity).has_value(); });
}

std::vector<std::string> MemoryMonitor::namesOverLimit() const {
    const auto isOver = [&](const MemoryLimit& limit) { return limitsOver->contains(limit.key); };
    return mapped(filtered(limits(), isOver), &MemoryLimit::name);
}

void MemoryMonitor::setLimit(MemoryLimit limit) {
    std::vector<MemoryLimit>& list = limits.edit();
    if (const auto old = std::ranges::find(list, limit.key, &MemoryLimit::key); old != list.end())
        *old = limit;
    else
        list.push_back(limit);

    watch_.startAfresh(limit.key);
    pauseEnds_.erase(limit.key);
    // A limit saved again starts afresh: its next act isn't said to be a repeat.
    lastActed_.erase(limit.key);
    actedEvent_.erase(limit.key);
    pausesChanged_ = pausesChanged_.peek() + 1;
    if (limit.action == MemoryLimit::Action::warn) tasks_.spawn(askToNotify());
    limitsDidChange();
    // The half minute that the limit promises counts from now, not from whenever the next sample comes.
    if (snapshot.peek()) enforceLimits();
}

void MemoryMonitor::removeLimit(std::string key) {
    std::erase_if(limits.edit(), [&](const MemoryLimit& limit) { return limit.key == key; });
    stopWatching(key);
    watch_.forget(key);
    lastActed_.erase(key);
    actedEvent_.erase(key);
    pauseEnds_.erase(key);
    told_.forget(key);
    lastMatched_.erase(key);
    limitsDidChange();
}

void MemoryMonitor::limitsDidChange() {
    saveLimits();
    updateActivity();
    schedule();
    limitsOver = watch_.over();
    analyze();
}

/// Nothing is written back here, so a list that can't be read survives until the user changes the limits.
void MemoryMonitor::loadLimits() {
    if (auto stored = MemoryLimit::decode(services_.preferences.value(limitsPreference))) limits = std::move(*stored);
    updateActivity();
    schedule();
}

void MemoryMonitor::saveLimits() {
    if (!isSelfTest()) services_.preferences.set(limitsPreference, MemoryLimit::encode(limits.peek()));
}

void MemoryMonitor::updateActivity() {
    if (limits.peek().empty())
        activity_.reset();
    else if (!activity_)
        activity_.emplace("Watching memory limits");
}

/// An app that was asked to quit for a restart must still be opened again; every other action is let go.
void MemoryMonitor::stopWatching(const std::string& key) {
    for (const EnforcementRef& action : underWay_) {
        if (action->limit.key != key || action->quiet || action->dropped || action->task->hasEnded()) continue;
        LimitEvent* event = editEvent(action->event);
        if (action->app && !action->settled) {
            action->quiet = true;
            if (event) event->outcome += " (the limit was removed; it's still opened again once it has quit)";
        } else {
            action->dropped = true;
            action->task->cancel();
            if (event) event->outcome = noLongerWatched(event->outcome);
        }
    }
}
