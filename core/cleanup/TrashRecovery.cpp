// Where a put-back, a deletion or a move to the Trash that was cut short left its item, and what becomes of it.

#include "core/cleanup/Cleaner.h"
#include "core/cleanup/CleanupJournal.h"
#include "core/cleanup/TrashJournal.h"
#include "platform/base/Path.h"
#include "platform/system/NoFollow.h"
#include "platform/system/Trash.h"

namespace {

using Kind = TrashStep::Kind;
using Outcome = CleanupRecord::Outcome;

CleanupRecord* findRecord(std::vector<CleanupSession>& history, Uuid id) {
    for (CleanupSession& session : history)
        for (CleanupRecord& record : session.records)
            if (record.id == id) return &record;
    return nullptr;
}

bool isItemOf(const FileStatus& found, const CleanupRecord& record) {
    return record.trashedInode == found.inode && record.trashedDevice == static_cast<std::int64_t>(found.device);
}

/// Removes the info file of a name that holds nothing, when it is the one written for this record. An empty one
/// at a name that the journal announced was cut short before its bytes were written.
void forgetOurs(const FileDescriptor& folder, const std::string& name, const CleanupRecord& record,
                bool wasAnnounced = false) {
    const auto bytes = Trash::readNote(folder, name);
    if (bytes && ((wasAnnounced && bytes->empty()) || Cleaner::isOurNote(*bytes, record))) {
        Trash::forget(folder, {name}, *bytes);
    }
}

/// An operation without its `done`: the item is at its private name, at its Trash name, in its place, or gone.
void settleInterrupted(CleanupRecord& record, const TrashJournalContents::Operation& operation,
                       const FileDescriptor& folder, const std::string& folderPath, const std::string& name) {
    const std::string& hidden = operation.steps.front().privateName;
    const auto atPrivate = Files::status(folder, hidden);
    if (atPrivate && !isItemOf(*atPrivate, record)) return;
    if (atPrivate) {
        if (NoFollow::moveWithoutReplacing(folder, hidden, folder, name)) {
            Trash::sync(folder);
            Trash::forget(folder, {hidden}, std::nullopt);
            if (const auto back = Files::status(folder, name)) record.trashedChanged = back->changedNanoseconds;
            return;
        }
        // Its name was taken meanwhile: it stays where it is, with an info file, and the record follows it.
        if (!Trash::readNote(folder, hidden)) {
            if (const auto bytes = Trash::readNote(folder, name); bytes && Cleaner::isOurNote(*bytes, record)) {
                std::ignore = Trash::writeNote(folder, hidden, *bytes);
            }
        }
        record.trashedPath = folderPath + '/' + hidden;
        record.trashedChanged = atPrivate->changedNanoseconds;
        return;
    }

    // The private name holds nothing, so its info file, ours by that name, goes.
    Trash::forget(folder, {hidden}, std::nullopt);
    if (const auto atName = Files::status(folder, name); atName && isItemOf(*atName, record)) {
        record.trashedChanged = atName->changedNanoseconds;
        return;
    }
    const bool isPutBack = operation.steps.front().operation == TrashStep::Operation::putBack;
    if (isPutBack && Cleaner::isBackInPlace(record)) {
        record.outcome = Outcome::restored;
    } else if (!isPutBack && operation.hasReached(Kind::act)) {
        record.outcome = Outcome::deleted;
    } else {
        // Something else took it away; its info file goes all the same.
        forgetOurs(folder, name, record);
        return;
    }
    record.message.reset();
    forgetOurs(folder, name, record);
}

} // namespace

bool TrashJournalContents::apply(std::vector<CleanupSession>& history) const {
    bool hasChanged = false;
    for (const Operation& operation : operations) {
        CleanupRecord* record = findRecord(history, operation.record);
        if (!record || !record->trashedPath || operation.steps.empty()) continue;
        const CleanupRecord before = *record;
        const std::string folderPath(Path::parent(*record->trashedPath));
        const std::string name(Path::lastComponent(*record->trashedPath));
        const auto folder = NoFollow::openFolder(folderPath);

        if (const TrashStep* done = operation.done()) {
            record->outcome = done->outcome;
            record->message = done->message;
            if (done->trashedPath) record->trashedPath = done->trashedPath;
            if (done->trashedChanged) record->trashedChanged = done->trashedChanged;
            if (folder) {
                Trash::forget(*folder, {done->privateName}, std::nullopt);
                if (!Cleaner::isDeletableFromTrash(*record) || record->trashedPath != before.trashedPath)
                    forgetOurs(*folder, name, before);
            }
        } else if (folder) {
            settleInterrupted(*record, operation, *folder, folderPath, name);
        }
        hasChanged |= *record != before;
    }
    return hasChanged;
}

bool JournalContents::settleLandings(std::vector<CleanupSession>& history, std::optional<Uuid> running) const {
    std::unordered_set<Uuid> recorded;
    for (const std::vector<CleanupSession>* sessions :
         {&this->sessions, static_cast<const std::vector<CleanupSession>*>(&history)})
        for (const CleanupSession& session : *sessions)
            for (const CleanupRecord& record : session.records)
                recorded.insert(record.id);

    bool hasChanged = false;
    for (const Landing& landing : landings) {
        const CleanupRecord& record = landing.record;
        if (landing.session == running || recorded.contains(record.id) || !record.trashedPath) continue;
        const auto folder = NoFollow::openFolder(std::string(Path::parent(*record.trashedPath)));
        if (!folder) continue;
        const std::string name(Path::lastComponent(*record.trashedPath));

        const auto found = Files::status(*folder, name);
        if (found && isItemOf(*found, record)) {
            const auto session = std::ranges::find(history, landing.session, &CleanupSession::id);
            if (session == history.end()) continue;
            CleanupRecord& added = session->records.emplace_back(record);
            added.trashedChanged = found->changedNanoseconds;
            recorded.insert(record.id);
            hasChanged = true;
        } else if (!found && found.error() == ENOENT) {
            forgetOurs(*folder, name, record, /*wasAnnounced=*/true);
        }
    }
    return hasChanged;
}
