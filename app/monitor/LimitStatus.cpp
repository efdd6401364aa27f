#include "app/monitor/MemoryMonitor.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/system/Windows.h"

#include <fmt/format.h>

namespace {

constexpr std::string_view onlyTellsOpening = "It can only tell you, never stop or restart: ";

/// Why a limit with such a key can only tell, when no running program shows it.
std::optional<std::string_view> whyKeyOnlyTells(MemoryLimit::KeyKind kind) {
    switch (kind) {
    case MemoryLimit::KeyKind::renamed:
        return "the command line of the program it was set on didn't start with that program's own name (as when a "
               "program writes a name of its own over it), so it can't be told apart from other programs started "
               "from a file of that name in the same folder";
    case MemoryLimit::KeyKind::unknown:
        return "what the program it was set on was started with couldn't be read, so it can't be told apart from "
               "other programs started from a file of that name";
    case MemoryLimit::KeyKind::older:
        return "it was set by an earlier version of Sorrelwick, which could take other programs for the one it was "
               "set on. To stop or restart a program, remove this limit and set a new one from that program's ••• menu";
    default: return std::nullopt;
    }
}

/// The date and the time, or the time alone when that was today.
std::string moment(Date date, Date now) {
    const bool isToday = Dates::localText(date, "%F") == Dates::localText(now, "%F");
    return isToday ? Format::time(date) : Format::dateAndTime(date);
}

} // namespace

std::optional<std::string> MemoryMonitor::pauseWords(const std::string& key) const {
    static_cast<void>(pausesChanged_());
    const Seconds uptime = scheduler_.uptime();
    const auto since = watch_.pausedSince(key, uptime);
    const std::string* acted = lookUp(lastActed_, key);
    if (!since || !acted) return std::nullopt;
    const Date finished = scheduler_.now() - (uptime - *since);
    return fmt::format("Waits until {}: {} {}", Format::time(finished + LimitWatch::cooldown), *acted,
                       Format::time(finished));
}

MemoryMonitor::LimitStatus MemoryMonitor::status(const MemoryLimit& limit) const {
    const std::vector<Candidate> candidates = limitCandidates();
    LimitStatus status;
    status.pause = pauseWords(limit.key);
    for (const Candidate& candidate : candidates) {
        const auto match = limit.match(candidate.identity);
        if (!match) continue;
        status.footprint = std::max(status.footprint.value_or(0), candidate.consumer->footprint);
        if (!status.identity) status.identity = candidate.identity;
        if (!MemoryLimit::mayAct(*match, candidate.identity)) status.onlyTells = onlyTells(*match, candidate.identity);
        if (auto unclosable = onlyTells(*candidate.consumer)) status.onlyTells = std::move(unclosable);
    }
    if (status.identity) return status;

    if (const auto why = whyKeyOnlyTells(MemoryLimit::kind(limit.key)))
        status.onlyTells = fmt::format("{}{}", onlyTellsOpening, *why);
    status.unmatched = unmatchedNote(limit, candidates);
    return status;
}

std::optional<std::string> MemoryMonitor::unmatchedNote(const MemoryLimit& limit,
                                                        const std::vector<Candidate>& candidates) const {
    const auto similar = [&](MemoryLimit::Likeness likeness) {
        return firstWhere(candidates, [&](const Candidate& candidate) {
            return limit.likeness(candidate.identity) == likeness && !limitApplyingTo(candidate.identity);
        });
    };
    const Date* matched = lookUp(lastMatched_, limit.key);
    const std::string since = moment(matched ? *matched : startedWatching, scheduler_.now());

    if (const Candidate* candidate = similar(MemoryLimit::Likeness::sameFolder)) {
        return fmt::format("Not matched since {}, though a “{}” program runs in its folder: it may have been started "
                           "with another command. If it's this one, set the limit again from its ••• menu.",
                           since, *candidate->identity.name);
    }
    if (const Candidate* candidate = similar(MemoryLimit::Likeness::elsewhere)) {
        const auto program = MemoryLimit::program(limit.key);
        return fmt::format(
            "Not matched since {}. A “{}” program runs{}; if it's this one, set the limit again from its ••• menu.",
            since, *candidate->identity.name, program && program->folder ? " in another folder" : "");
    }
    return std::nullopt;
}

std::string MemoryMonitor::cantAct(MemoryLimit::Match match, const LimitIdentity& identity) {
    if (match == MemoryLimit::Match::older)
        return "it was set by an earlier version of Sorrelwick, which could take other programs for this one";
    if (!identity.vagueness) return "it can't be told apart from other programs";

    const std::string program = identity.name ? *identity.name + " program" : "program";
    if (const auto* unknown = std::get_if<LimitIdentity::Unknown>(&*identity.vagueness))
        return fmt::format("Sorrelwick can't tell this {0} apart from other {0}s: {1}", program, unknown->reason);
    return fmt::format("the command line of this {0} doesn't start with its own name (as when a program writes a name "
                       "of its own over it), so it can't be told apart from other {0}s started in the same folder",
                       program);
}

std::optional<std::string> MemoryMonitor::onlyTells(const MemoryConsumer& consumer) {
    if (consumer.takesCloseRequests) return std::nullopt;
    return std::string(onlyTellsOpening) + Windows::whyWindowsCantBeClosed();
}

std::string MemoryMonitor::onlyTells(MemoryLimit::Match match, const LimitIdentity& identity) {
    const std::string sentence = std::string(onlyTellsOpening) + cantAct(match, identity);
    if (match == MemoryLimit::Match::exact) return sentence;
    if (identity.isPrecise)
        return sentence + ". To stop or restart it, remove this limit and set a new one from the program's ••• menu";
    return sentence + ". Set again, it could still only tell you: " + cantAct(MemoryLimit::Match::exact, identity);
}
