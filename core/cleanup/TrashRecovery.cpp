// Where a put-back, a deletion or a move to the Trash that was cut short left its item, and what becomes of it.

#include "core/cleanup/CleanupJournal.h"
#include "core/cleanup/TrashJournal.h"
#include "core/cleanup/TrashedItem.h"
#include "platform/base/Path.h"
#include "platform/system/NoFollow.h"
#include "platform/system/Trash.h"
#include "platform/system/Volumes.h"

namespace {

using Kind = TrashStep::Kind;
using Outcome = CleanupRecord::Outcome;

CleanupRecord* findRecord(std::vector<CleanupSession>& history, Uuid id) {
    for (CleanupSession& session : history)
        for (CleanupRecord& record : session.records)
            if (record.id == id) return &record;
    return nullptr;
}

/// Whether the disk that holds this Trash folder, which couldn't be opened or holds another volume, is away: it is
/// then left as it is until it is connected again. A disk that is there without the folder is not waited for.
bool isDiskAway(const std::string& folderPath, const CleanupRecord& record, bool isOpen) {
    const auto mount = Trash::mountOf(folderPath, Files::currentUser());
    if (!mount || *mount == "/") return false;
    if (record.trashedVolume) return Volumes::isIdentifiedBy(*mount, *record.trashedVolume) != true;
    return !isOpen && Volumes::mountPoint(*mount) != *mount;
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
    if (atPrivate && !Cleaner::isRecordedItem(*atPrivate, record, folder)) return;
    const TrashStep::Operation kind = operation.steps.front().operation;
    std::optional<std::string> unfinished;
    if (atPrivate && operation.hasReached(Kind::act) && !operation.hasReached(Kind::reveal)) {
        // It was on its way out of the Trash: it goes the rest of the way.
        unfinished = Cleaner::finishCutShort(record, kind, folder, hidden);
        if (!unfinished) return;
    }
    if (atPrivate) {
        // Whatever was said of the record meanwhile, its item is in the Trash.
        if (record.outcome != Outcome::partlyDeleted) record.outcome = Outcome::trashed;
        record.message.reset();
        if (unfinished) record.message = Cleaner::couldntFinish(kind, *unfinished);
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
    if (const auto atName = Files::status(folder, name); atName && Cleaner::isRecordedItem(*atName, record, folder)) {
        record.trashedChanged = atName->changedNanoseconds;
        return;
    }
    const bool isPutBack = kind == TrashStep::Operation::putBack;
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

TrashJournalContents::Applied TrashJournalContents::apply(std::vector<CleanupSession>& history,
                                                          const std::string& home) const {
    Applied applied;
    for (const Operation& operation : operations) {
        CleanupRecord* record = findRecord(history, operation.record);
        if (!record || !record->trashedPath || operation.steps.empty()) continue;
        const CleanupRecord before = *record;
        const CleanupRecord located = Cleaner::locatedNow(before, home);
        const std::string folderPath(Path::parent(*located.trashedPath));
        const std::string name(Path::lastComponent(*located.trashedPath));
        auto folder = NoFollow::openFolder(folderPath);
        const bool isAway = isDiskAway(folderPath, located, folder.has_value());
        // Another user's folder under the name of the user's Trash holds nothing of the user's.
        if (folder && !Cleaner::isOwnTrashFolder(*folder)) folder = std::unexpected(Errno{EACCES});

        if (const TrashStep* done = operation.done()) {
            // The item's info files went before the journal was told; what is left is only tidied where it can be.
            *record = located;
            record->outcome = done->outcome;
            record->message = done->message;
            if (done->trashedPath) record->trashedPath = done->trashedPath;
            if (done->trashedChanged) record->trashedChanged = done->trashedChanged;
            if (folder && !isAway) {
                Trash::forget(*folder, {done->privateName}, std::nullopt);
                if (!Cleaner::isDeletableFromTrash(*record) || record->trashedPath != located.trashedPath)
                    forgetOurs(*folder, name, located);
            }
        } else if (isAway) {
            // The item may lie at its private name there: the record says so until the disk is back.
            applied.waits = true;
            const TrashStep::Operation kind = operation.steps.front().operation;
            if (operation.hasReached(Kind::act) && !operation.hasReached(Kind::reveal))
                record->message = Cleaner::waitsForItsDisk(kind);
        } else if (folder) {
            *record = located;
            settleInterrupted(*record, operation, *folder, folderPath, name);
        }
        applied.hasChanged |= *record != before;
    }
    return applied;
}

bool JournalContents::settleLandings(std::vector<CleanupSession>& history, std::optional<Uuid> running,
                                     const std::string& home, bool& waits) const {
    std::unordered_set<Uuid> recorded;
    for (const std::vector<CleanupSession>* sessions :
         {&this->sessions, static_cast<const std::vector<CleanupSession>*>(&history)})
        for (const CleanupSession& session : *sessions)
            for (const CleanupRecord& record : session.records)
                recorded.insert(record.id);

    bool hasChanged = false;
    for (const Landing& landing : landings) {
        if (landing.session == running || recorded.contains(landing.record.id) || !landing.record.trashedPath) continue;
        const CleanupRecord record = Cleaner::locatedNow(landing.record, home);
        const std::string folderPath(Path::parent(*record.trashedPath));
        const auto folder = NoFollow::openFolder(folderPath);
        if (isDiskAway(folderPath, record, folder.has_value())) {
            waits = true;
            continue;
        }
        if (!folder || !Cleaner::isOwnTrashFolder(*folder)) continue;
        const std::string name(Path::lastComponent(*record.trashedPath));

        const auto found = Files::status(*folder, name);
        if (found && Cleaner::isRecordedItem(*found, record, *folder)) {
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
