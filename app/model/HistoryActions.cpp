#include "app/model/AppModel.h"

#include "core/cleanup/Journaled.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"

#include <fmt/format.h>

namespace {

bool isTrashed(const CleanupRecord& record) {
    return record.outcome == CleanupRecord::Outcome::trashed;
}

bool isRestored(const CleanupRecord& record) {
    return record.outcome == CleanupRecord::Outcome::restored;
}

template <class Sessions>
auto* sessionWithID(Sessions& sessions, Uuid id) {
    return firstWhere(sessions, [&](const CleanupSession& session) { return session.id == id; });
}

} // namespace

const CleanupSession* AppModel::realSession(Uuid id) const {
    const CleanupSession* session = sessionWithID(history(), id);
    return session && !session->isTest ? session : nullptr;
}

AppModel::Restorable AppModel::restorableInTrash() const {
    const std::string trash = TrashFolder::ofHome(home_.path);
    Restorable restorable;
    for (const CleanupSession& session : history()) {
        if (session.isTest) continue;
        for (const CleanupRecord& record : session.records) {
            // What a file manager put back or deleted meanwhile is no longer the emptying's.
            if (!record.isInTrash() || !Path::isInside(*record.trashedPath, trash) || whereNow(record.id)) continue;
            ++restorable.count;
            // A stored size may be anything.
            restorable.bytes += std::clamp<std::int64_t>(record.bytes, 0, INT64_MAX - restorable.bytes);
        }
    }
    return restorable;
}

void AppModel::emptyTrash(Uuid sessionID) {
    const CleanupSession* session = realSession(sessionID);
    if (!session) return;
    // Only what is still in the Trash, as the confirmation counted it: what a file manager put back or deleted
    // meanwhile stays as the History shows it.
    const auto isThere = [&](const CleanupRecord& record) {
        return Cleaner::isDeletableFromTrash(record) && !whereNow(record.id);
    };
    const std::vector<CleanupRecord> trashed = filtered(session->records, isThere);
    if (testMode()) {
        for (const CleanupRecord& record : trashed)
            logTest(fmt::format("Delete {} from the Trash", record.title),
                    Format::path(record.trashedPath.value_or("")),
                    Cleaner::preflightDeleteFromTrash(record, home_.path));
    } else if (!cleaning() && !trashed.empty()) {
        const auto report = beginCleaning("Deleting from the Trash…", trashed.size());
        std::set<Uuid> chosen;
        for (const CleanupRecord& record : trashed)
            chosen.insert(record.id);
        changeRecords(sessionID, [records = session->records, chosen = std::move(chosen), trashed, report,
                                  store = historyStore_, home = home_.path]() mutable {
            std::vector<CleanupRecord> done = Journaled::deleteForGood(std::move(trashed), home, *store, report);
            std::vector<CleanupRecord> all = records.take();
            auto next = done.begin();
            for (CleanupRecord& record : all)
                if (chosen.contains(record.id)) record = std::move(*next++);
            return all;
        });
    }
}

void AppModel::restore(Uuid recordID, Uuid sessionID) {
    const CleanupSession* session = realSession(sessionID);
    if (session && contains(mapped(session->records, &CleanupRecord::id), recordID)) putBack(*session, {recordID});
}

void AppModel::restoreAll(Uuid sessionID) {
    const CleanupSession* session = realSession(sessionID);
    if (!session) return;
    std::set<Uuid> batch;
    for (const CleanupRecord& record : session->records)
        if (isTrashed(record)) batch.insert(record.id);
    if (!batch.empty()) putBack(*session, batch);
}

void AppModel::putBack(const CleanupSession& session, const std::set<Uuid>& batch) {
    if (testMode()) {
        for (const CleanupRecord& record : session.records) {
            if (!batch.contains(record.id)) continue;
            const auto problem = Cleaner::preflightRestore(record, home_.path);
            logTest("Put back " + record.title, Format::path(record.originalPath),
                    problem ? problem : nestedProblem(record, batch));
        }
        return;
    }
    if (cleaning()) return;

    CleanupRecords& edited = sessionWithID(history.edit(), session.id)->records;
    // Read from a copy that shares them, so that only a record that must change is copied.
    const CleanupRecords records = edited;
    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < records.size(); ++position) {
        if (!batch.contains(records[position].id)) continue;
        if (auto problem = nestedProblem(records[position], batch))
            edited[position].message = std::move(problem);
        else
            positions.push_back(position);
    }
    // A folder goes back before what was inside it.
    std::ranges::stable_sort(positions, {},
                             [&](std::size_t position) { return records[position].originalPath.size(); });
    if (positions.empty())
        saveHistory(/*endingJournal=*/false);
    else
        runRestore(session, std::move(positions));
}

std::optional<std::string> AppModel::nestedProblem(const CleanupRecord& record, const std::set<Uuid>& batch) const {
    const std::string parent(Path::parent(record.originalPath));
    if (Files::exists(parent)) return std::nullopt;
    for (const CleanupSession& session : history()) {
        if (session.isTest) continue;
        for (const CleanupRecord& other : session.records)
            if (isTrashed(other) && Path::isAtOrInside(parent, other.originalPath) && !batch.contains(other.id))
                return fmt::format("It was inside “{}”, which is in the Trash too. Put that back first.", other.title);
    }
    return std::nullopt;
}

void AppModel::runRestore(const CleanupSession& session, std::vector<std::size_t> positions) {
    const auto report = beginCleaning("Putting back…", positions.size());
    changeRecords(session.id, [records = session.records, positions = std::move(positions), report,
                               store = historyStore_, home = home_.path]() mutable {
        int done = 0;
        for (const std::size_t position : positions) {
            report(done++, static_cast<int>(positions.size()), records[position].title);
            records[position] = Journaled::putBack(std::move(records[position]), home, *store);
        }
        return std::move(records);
    });
}

void AppModel::changeRecords(Uuid sessionID, std::function<std::vector<CleanupRecord>()> work) {
    runInBackground(
        scheduler(),
        [work = std::move(work)] {
            auto changed = std::make_shared<ChangedRecords>();
            changed->records = work();
            changed->shown = changed->saved = changed->records;
            return changed;
        },
        lifetime_.guard([this, sessionID](const std::shared_ptr<ChangedRecords>& changed) {
            finishHistoryChange(sessionID, std::move(*changed));
        }));
}

void AppModel::finishHistoryChange(Uuid sessionID, ChangedRecords changed) {
    endCleaning();
    if (CleanupSession* session = sessionWithID(history.edit(), sessionID)) {
        // The result sheet and the History's file share the records. The old records are let go of in the
        // background, where freeing ten thousand of them doesn't hold up a frame.
        scheduler().background([old = std::exchange(session->records, {})] {});
        const CleanupSession bare = *session;
        std::vector<CleanupSession> saved;
        saved.reserve(history().size());
        for (const CleanupSession& each : history()) {
            saved.push_back(&each == session ? bare : each);
            if (&each == session) saved.back().records = std::move(changed.saved);
        }
        session->records = std::move(changed.records);
        if (std::ranges::any_of(session->records, isRestored)) needsRescan = true;
        if (finishedSession() && finishedSession()->id == sessionID) {
            CleanupSession shown = bare;
            shown.records = std::move(changed.shown);
            finishedSession = std::move(shown);
        }
        saveHistory(std::move(saved), /*endingJournal=*/false);
    } else {
        saveHistory(/*endingJournal=*/false);
    }
    quitIfWaiting();
}

void AppModel::clearHistory() {
    if (cleaning()) return;
    const bool isDryRun = testMode();
    std::erase_if(history.edit(), [&](const CleanupSession& session) { return session.isTest || !isDryRun; });
    saveHistory(/*endingJournal=*/false, /*retiringJournal=*/!isDryRun);
}
