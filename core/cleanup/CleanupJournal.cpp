#include "core/cleanup/CleanupJournal.h"

#include "core/cleanup/CleanupJson.h"
#include "platform/base/Collections.h"
#include "platform/base/Json.h"
#include "platform/base/Path.h"

namespace {

using Ids = std::unordered_set<Uuid>;

std::string line(const Value& value) {
    return Json::compact(value) + '\n';
}

Ids recordIds(std::span<const CleanupSession> sessions) {
    Ids ids;
    for (const CleanupSession& session : sessions) {
        for (const CleanupRecord& record : session.records)
            ids.insert(record.id);
    }
    return ids;
}

/// A session without records matters only as the news that a cleanup was cut short.
bool addsNothing(const CleanupSession& session, const Ids& ended, const Ids& savedRecords) {
    if (session.records.empty()) return ended.contains(session.id);
    return std::ranges::all_of(session.records, [&](const auto& record) { return savedRecords.contains(record.id); });
}

bool appendMissingRecords(CleanupSession& saved, const CleanupSession& journalled) {
    const Ids known = recordIds({&saved, 1});
    const auto missing = filtered(journalled.records, [&](const auto& record) { return !known.contains(record.id); });
    appendAll(saved.records.edit(), missing);
    return !missing.empty();
}

} // namespace

JournalContents JournalContents::parse(std::string_view bytes) {
    JournalContents journal;
    journal.unreadableLines += static_cast<int>(CleanupJson::forEachJournalLine(bytes, [&](std::string_view text) {
        const auto read = CleanupJson::readJournalLine(text);
        if (!read) {
            ++journal.unreadableLines;
            return;
        }
        const Value& value = *read;
        const auto id = CleanupJson::readUuid(value["id"]);
        if (const auto date = CleanupJson::readDate(value["date"]); id && date) {
            journal.sessions.push_back({.id = *id, .date = *date});
        } else if (const auto ended = CleanupJson::readUuid(value["ended"])) {
            journal.ended.insert(*ended);
        } else if (auto landing = CleanupJson::readRecord(value["moving"])) {
            if (journal.sessions.empty()) journal.sessions.push_back({.date = Dates::now()});
            journal.landings.push_back({journal.sessions.back().id, std::move(*landing)});
        } else if (auto record = CleanupJson::readRecord(value)) {
            if (journal.sessions.empty()) journal.sessions.push_back({.date = Dates::now()});
            journal.sessions.back().records.push_back(std::move(*record));
        } else {
            ++journal.unreadableLines;
        }
    }));
    return journal;
}

bool JournalContents::isWhollySavedIn(std::string_view bytes, const std::vector<CleanupSession>& history) {
    Check check;
    check.add(bytes);
    return check.isWhollySavedIn(history);
}

void JournalContents::Check::add(std::string_view piece) {
    for (std::size_t lineEnd = piece.find('\n'); !hasUnreadableLine_ && lineEnd != std::string_view::npos;
         lineEnd = piece.find('\n')) {
        if (cutLine_.empty()) {
            addLine(piece.substr(0, lineEnd));
        } else {
            cutLine_.append(piece.substr(0, lineEnd));
            addLine(cutLine_);
            cutLine_.clear();
        }
        piece.remove_prefix(lineEnd + 1);
    }
    if (!hasUnreadableLine_) cutLine_.append(piece);
}

void JournalContents::Check::addLine(std::string_view text) {
    if (text.empty()) return;
    const auto read = CleanupJson::readJournalLine(text);
    if (!read) {
        hasUnreadableLine_ = true;
        return;
    }
    const Value& value = *read;
    const auto id = CleanupJson::readUuid(value["id"]);
    if (const auto date = CleanupJson::readDate(value["date"]); id && date) {
        sessions_.push_back({.id = *id});
    } else if (const auto end = CleanupJson::readUuid(value["ended"])) {
        ended_.insert(*end);
    } else if (CleanupJson::readRecord(value["moving"])) {
        if (sessions_.empty()) sessions_.emplace_back();
    } else if (const auto record = CleanupJson::readRecord(value)) {
        if (sessions_.empty()) sessions_.emplace_back();
        sessions_.back().records.push_back(record->id);
    } else {
        hasUnreadableLine_ = true;
    }
}

bool JournalContents::Check::isWhollySavedIn(const std::vector<CleanupSession>& history) {
    // A last line without its line break is the journal's torn end, as `AppendFile::wholeLines` has it.
    cutLine_.clear();
    if (hasUnreadableLine_) return false;
    const Ids savedRecords = recordIds(history);
    return std::ranges::all_of(sessions_, [&](const Outline& session) {
        if (!session.records.empty())
            return std::ranges::all_of(session.records,
                                       [&](const Uuid& record) { return savedRecords.contains(record); });
        return ended_.contains(session.id) ||
               std::ranges::find(history, session.id, &CleanupSession::id) != history.end();
    });
}

bool JournalContents::isSavedIn(const std::vector<CleanupSession>& history) const {
    const Ids savedRecords = recordIds(history);
    return std::ranges::all_of(sessions, [&](const CleanupSession& session) {
        const bool isListed = std::ranges::find(history, session.id, &CleanupSession::id) != history.end();
        return addsNothing(session, ended, savedRecords) || (session.records.empty() && isListed);
    });
}

JournalContents::Completion JournalContents::complete(std::vector<CleanupSession>& history,
                                                      std::optional<Uuid> running) const {
    Completion completion;
    const Ids savedRecords = recordIds(history);
    for (const CleanupSession& session : sessions) {
        if (session.id == running) continue;
        if (const auto saved = std::ranges::find(history, session.id, &CleanupSession::id); saved != history.end()) {
            completion.hasChanged |= appendMissingRecords(*saved, session);
        } else if (!addsNothing(session, ended, savedRecords)) {
            const auto older =
                std::ranges::find_if(history, [&](const auto& other) { return other.date < session.date; });
            CleanupSession& added = *history.insert(older, session);
            added.wasCutShort = !ended.contains(session.id);
            if (added.wasCutShort) completion.cutShort.push_back(added);
            completion.hasChanged = true;
        }
    }
    return completion;
}

std::optional<HistoryProblem> CleanupJournal::begin(const CleanupSession& cleanup) {
    file_.reset();
    session_.reset();
    problem_.reset();

    if (const auto made = Files::makeFolders(std::string(Path::parent(path))); !made) {
        return fail(HistoryProblem::from(made.error()));
    }
    auto opened = AppendFile::open(path);
    if (!opened) return fail(HistoryProblem::from(opened.error()));

    const std::string header = line(Value::Object{{"date", Dates::iso8601(cleanup.date)}, {"id", cleanup.id.text()}});
    const auto written = opened->append(opened->endsMidLine() ? '\n' + header : header);
    if (!written) return fail(HistoryProblem::from(written.error()));

    file_ = std::move(*opened);
    session_ = cleanup.id;
    return std::nullopt;
}

std::optional<HistoryProblem> CleanupJournal::record(const CleanupRecord& record) {
    return append(CleanupJson::write(record));
}

std::optional<HistoryProblem> CleanupJournal::landing(const CleanupRecord& record) {
    return append(Value::Object{{"moving", CleanupJson::write(record)}});
}

std::optional<HistoryProblem> CleanupJournal::append(const Value& value) {
    if (!file_) return problem_.value_or(HistoryProblem{"the record of this cleanup wasn't started"});
    if (!file_->isStillInPlace()) return fail({"the record of this cleanup was removed while it ran"});
    const auto written = file_->append(line(value));
    return written ? std::nullopt : fail(HistoryProblem::from(written.error()));
}

void CleanupJournal::end() {
    // A missing end line loses nothing: the records are all there.
    if (file_ && session_) std::ignore = file_->append(line(Value::Object{{"ended", session_->text()}}));
    file_.reset();
    session_.reset();
    problem_.reset();
}

std::optional<HistoryProblem> CleanupJournal::fail(HistoryProblem cause) {
    file_.reset();
    problem_ = std::move(cause);
    return problem_;
}
