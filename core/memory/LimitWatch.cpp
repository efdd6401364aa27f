#include "core/memory/LimitWatch.h"

#include "core/text/Format.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

std::string_view word(LimitWatch::Request request) {
    constexpr std::string_view words[] = {"quit", "stop", "restart"};
    return words[static_cast<std::size_t>(request)];
}

void eraseLimit(auto& byInstance, const std::string& key) {
    std::erase_if(byInstance, [&](const auto& entry) { return entry.first.first == key; });
}

void keepOnly(auto& map, const auto& keys) {
    std::erase_if(map, [&](const auto& entry) { return !keys.contains(entry.first); });
}

/// How long the timer has run; one that wasn't running starts now.
Seconds elapsed(auto& timers, const auto& id, Seconds now) {
    return now - timers.try_emplace(id, now).first->second;
}

bool isAtLeastAgo(const auto& times, const auto& id, Seconds interval, Seconds now) {
    const auto found = times.find(id);
    return found == times.end() || now - found->second >= interval;
}

} // namespace

std::vector<LimitWatch::Due> LimitWatch::check(const std::vector<MemoryLimit>& limits,
                                               const std::vector<Target>& targets, Seconds now) {
    std::vector<Due> due;
    std::set<InstanceId> seen;
    std::set<std::string> keys;
    overKeys_.clear();
    for (const MemoryLimit& limit : limits) {
        keys.insert(limit.key);
        for (const Target& target : targets) {
            if (target.limitKey != limit.key) continue;
            const InstanceId id{limit.key, target.instance};
            seen.insert(id);
            if (target.footprint <= limit.bytes) {
                exceeding_.erase(id);
                overSince_.erase(id);
                continue;
            }
            if (elapsed(exceeding_, id, now) >= settle) overKeys_.insert(limit.key);
            if (elapsed(overSince_, id, now) >= settle && mayActOn(limit, target, now)) {
                acting_.insert(limit.key);
                overSince_.erase(id);
                due.push_back({limit, target});
            }
        }
    }
    for (auto* timers : {&exceeding_, &overSince_, &toldAgain_})
        keepOnly(*timers, seen);
    keepOnly(lastFinished_, keys);
    return due;
}

bool LimitWatch::mayActOn(const MemoryLimit& limit, const Target& target, Seconds now) const {
    return !isActing(limit.key) && isAtLeastAgo(lastFinished_, limit.key, cooldown, now) &&
           (limit.action == MemoryLimit::Action::warn || !wasAskedToQuit(target.instance));
}

void LimitWatch::finished(const std::string& key, Seconds at) {
    acting_.erase(key);
    lastFinished_[key] = at;
}

void LimitWatch::startAfresh(const std::string& key) {
    eraseLimit(exceeding_, key);
    eraseLimit(overSince_, key);
    overKeys_.erase(key);
    lastFinished_.erase(key);
}

std::optional<Seconds> LimitWatch::pausedSince(const std::string& key, Seconds now) const {
    const auto found = lastFinished_.find(key);
    if (found == lastFinished_.end() || now - found->second >= cooldown) return std::nullopt;
    return found->second;
}

void LimitWatch::forget(const std::string& key) {
    startAfresh(key);
    eraseLimit(toldAgain_, key);
    acting_.erase(key);
}

bool LimitWatch::isActing(const std::string& key) const {
    return acting_.contains(key);
}

bool LimitWatch::mayAskToQuit(const std::string& instance, Seconds at, Request request) {
    return asked_.try_emplace(instance, Ask{request, at}).second;
}

bool LimitWatch::wasAskedToQuit(const std::string& instance) const {
    return asked_.contains(instance);
}

void LimitWatch::keepAskedToQuit(const std::set<std::string>& instances) {
    keepOnly(asked_, instances);
}

std::vector<LimitWatch::Reminder> LimitWatch::stillOver(const std::vector<MemoryLimit>& limits,
                                                        const std::vector<Target>& targets, Seconds now) {
    std::vector<Reminder> reminders;
    for (const MemoryLimit& limit : limits) {
        if (limit.action == MemoryLimit::Action::warn || isActing(limit.key)) continue;
        for (const Target& target : targets) {
            if (target.limitKey != limit.key || target.footprint <= limit.bytes) continue;
            const InstanceId id{limit.key, target.instance};
            const auto ask = asked_.find(target.instance);
            if (ask != asked_.end() && isReminderDue(id, ask->second.at, now)) {
                toldAgain_[id] = now;
                reminders.push_back({limit, target, ask->second.at, ask->second.request});
            }
        }
    }
    return reminders;
}

bool LimitWatch::isReminderDue(const InstanceId& id, Seconds askedAt, Seconds now) const {
    return exceeding_.contains(id) && isAtLeastAgo(exceeding_, id, settle, now) && now - askedAt >= tellAgain &&
           isAtLeastAgo(toldAgain_, id, tellAgain, now) && isAtLeastAgo(lastFinished_, id.first, tellAgain, now);
}

std::string LimitWatch::stillOverWords(Request asked, Seconds ago) {
    return fmt::format("Still over its limit — asked to {} {} ago, it's still running", word(asked),
                       Format::duration(ago));
}
