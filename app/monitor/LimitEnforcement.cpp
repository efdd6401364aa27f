#include "app/monitor/MemoryMonitor.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "platform/base/Collections.h"

namespace {

constexpr std::size_t mostEvents = 100;

} // namespace

std::vector<MemoryMonitor::Candidate> MemoryMonitor::limitCandidates() const {
    std::vector<Candidate> candidates;
    for (const BackgroundEntry& entry : background())
        candidates.push_back({&entry.consumer, &entry, entry.limitIdentity});
    for (const MemoryConsumer& app : apps())
        candidates.push_back({&app, nullptr, MemoryLimit::identity(app, BackgroundAnalyzer::jobs(app, jobsByPID()))});
    return candidates;
}

void MemoryMonitor::enforceLimits() {
    struct Matched {
        const Candidate* candidate;
        MemoryLimit::Match match;
    };
    const std::vector<Candidate> candidates = limits->empty() ? std::vector<Candidate>() : limitCandidates();
    std::vector<LimitWatch::Target> targets;
    std::map<std::pair<std::string, std::string>, Matched> matches;
    for (const MemoryLimit& limit : limits()) {
        for (const Candidate& candidate : candidates) {
            const auto match = limit.match(candidate.identity);
            if (!match) continue;
            lastMatched_[limit.key] = scheduler_.now();
            targets.push_back({limit.key, instance(*candidate.consumer), candidate.consumer->footprint});
            matches[{limit.key, targets.back().instance}] = {&candidate, *match};
        }
    }

    const Seconds now = scheduler_.uptime();
    const auto due = watch_.check(limits(), targets, now);
    limitsOver = watch_.over();
    for (const auto& [limit, target] : due) {
        const auto [candidate, match] = matches.at({limit.key, target.instance});
        act(limit, *candidate, match);
    }
    for (const LimitWatch::Reminder& reminder : watch_.stillOver(limits(), targets, now)) {
        const auto [candidate, match] = matches.at({reminder.limit.key, reminder.target.instance});
        if (MemoryLimit::mayAct(match, candidate->identity)) remind(reminder, now);
    }
}

void MemoryMonitor::remind(const LimitWatch::Reminder& reminder, Seconds now) {
    const std::string words = LimitWatch::stillOverWords(reminder.request, now - reminder.askedAt);
    addEvent(reminder.limit, reminder.target.footprint, words);
    tell(reminder.limit, LimitNotices::Kind::over, reminder.target.footprint, words);
}

Uuid MemoryMonitor::addEvent(const MemoryLimit& limit, std::uint64_t footprint, std::string outcome) {
    std::vector<LimitEvent>& events = limitEvents.edit();
    events.insert(events.begin(),
                  {Uuid::random(), scheduler_.now(), limit.name, footprint, limit.bytes, std::move(outcome)});
    if (events.size() > mostEvents) events.resize(mostEvents);
    return events.front().id;
}

MemoryMonitor::LimitEvent* MemoryMonitor::editEvent(Uuid id) {
    return firstWhere(limitEvents.edit(), [&](const LimitEvent& event) { return event.id == id; });
}
