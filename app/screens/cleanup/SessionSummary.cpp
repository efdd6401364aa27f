#include "app/screens/cleanup/SessionSummary.h"

#include "core/cleanup/Cleaner.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

using enum CleanupRecord::Outcome;

namespace {

std::int64_t countOf(const std::vector<CleanupRecord>& records, CleanupRecord::Outcome outcome) {
    return std::ranges::count(records, outcome, &CleanupRecord::outcome);
}

OutcomeTally trashedOf(const CleanupSession& session) {
    return {countOf(session.records, trashed), session.trashedBytes()};
}

bool isLeftInTrash(const CleanupRecord& record) {
    return record.outcome == partlyDeleted && Cleaner::isDeletableFromTrash(record);
}

/// The trashed records still in the Trash, what partial deletions left there, and how many of each kind of those
/// that another program took out.
struct TrashTally {
    OutcomeTally there;
    std::int64_t leftByDeletions = 0;
    std::vector<std::pair<std::string_view, std::int64_t>> away; ///< In the order first met.

    /// What can be deleted for good.
    OutcomeTally deletable() const { return {there.count + leftByDeletions, there.bytes}; }
};

TrashTally trashTallyOf(const CleanupSession& session, const SessionSummary::Away& away) {
    if (!away) return {trashedOf(session), std::ranges::count_if(session.records, isLeftInTrash), {}};
    TrashTally tally;
    for (const CleanupRecord& record : session.records) {
        if (record.outcome != trashed && !isLeftInTrash(record)) continue;
        if (const auto where = away(record)) {
            const auto found = std::ranges::find(tally.away, *where, &std::pair<std::string_view, std::int64_t>::first);
            if (found == tally.away.end())
                tally.away.emplace_back(*where, 1);
            else
                ++found->second;
        } else if (record.outcome != trashed) {
            ++tally.leftByDeletions;
        } else {
            ++tally.there.count;
            if (__builtin_add_overflow(tally.there.bytes, record.bytes, &tally.there.bytes))
                tally.there.bytes = std::numeric_limits<std::int64_t>::max();
        }
    }
    return tally;
}

std::string summaryText(const CleanupSession& session, const TrashTally& inTrash) {
    const auto& records = session.records;
    std::vector<std::string> parts;
    if (session.isTest) parts.push_back(Format::bytes(session.simulatedBytes()) + " would be moved to the Trash");
    if (inTrash.there.count > 0) parts.push_back(Format::bytes(inTrash.there.bytes) + " in the Trash");
    for (const auto& [where, count] : inTrash.away)
        parts.push_back(fmt::format("{} {}", count, where));
    if (countOf(records, deleted) > 0) parts.push_back(Format::bytes(session.deletedBytes()) + " deleted");
    if (const auto count = countOf(records, restored)) parts.push_back(fmt::format("{} put back", count));
    if (const auto count = countOf(records, failed) + countOf(records, partlyDeleted))
        parts.push_back(fmt::format("{} {}", count, session.isTest ? "would fail" : "failed"));

    if (!parts.empty()) return Strings::joined(parts, " · ");
    if (records.empty() && session.wasCutShort) return "Nothing was recorded before it stopped";
    return Format::items(std::ssize(records));
}

/// The size, or the number of items when they take no room.
std::string amount(OutcomeTally tally) {
    return tally.bytes > 0 ? Format::bytes(tally.bytes) : Format::items(tally.count);
}

std::string resultTitle(const CleanupSession& session) {
    if (session.isTest) return "Test run: " + Format::bytes(session.simulatedBytes()) + " would be moved to the Trash";
    if (const auto inTrash = trashedOf(session); inTrash.count > 0) return amount(inTrash) + " moved to the Trash";
    if (const auto count = countOf(session.records, deleted))
        return amount({count, session.deletedBytes()}) + " deleted";
    if (const auto count = countOf(session.records, partlyDeleted)) return Format::items(count) + " partly deleted";
    return "Nothing was removed";
}

std::string resultSubtitle(const CleanupSession& session) {
    if (session.isTest)
        return Format::items(countOf(session.records, simulated)) +
               " passed every check. Nothing was moved or deleted — turn off test mode to clean up for real.";
    if (countOf(session.records, trashed) == 0) return {};
    return "The space is freed when these items leave the Trash. Empty them now, or later from History.";
}

bool isProblem(const CleanupRecord& record) {
    return record.outcome == failed || record.outcome == partlyDeleted || (record.outcome == trashed && record.message);
}

std::string headingOf(const std::vector<CleanupRecord>& problems, bool isTest) {
    if (isTest) return fmt::format("{} would fail", problems.size());
    return fmt::format("{} couldn't be removed{}", problems.size(),
                       countOf(problems, partlyDeleted) > 0 ? ", or only in part" : "");
}

} // namespace

SessionSummary SessionSummary::of(const CleanupSession& session, const Away& away) {
    const TrashTally inTrash = trashTallyOf(session, away);
    return {session.id,          session.date,        session.isTest,
            session.wasCutShort, inTrash.deletable(), summaryText(session, inTrash)};
}

SessionResult SessionResult::of(const CleanupSession& session, const SessionSummary::Away& away) {
    SessionResult result{.id = session.id,
                         .isTest = session.isTest,
                         .inTrash = trashTallyOf(session, away).deletable(),
                         .title = resultTitle(session),
                         .subtitle = resultSubtitle(session),
                         .problems = filtered(session.records, isProblem)};
    result.problemsHeading = headingOf(result.problems, session.isTest);
    return result;
}

ui::Dialog deleteForGoodDialog(OutcomeTally inTrash, ui::Action deleteThem) {
    const std::string button = "Delete " + Format::bytes(inTrash.bytes) + " Permanently";
    return {
        .title = "Delete " + Format::items(inTrash.count) + " for good?",
        .message =
            "They're deleted from the Trash right away and can't be put back. Nothing else in the Trash is touched.",
        .buttons = {{button, std::move(deleteThem), ui::Role::destructive}}};
}
