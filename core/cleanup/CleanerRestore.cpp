// Putting recorded items back, and deleting them from the Trash.

#include "core/cleanup/CleanerActs.h"
#include "core/cleanup/Explanations.h"
#include "core/cleanup/TrashedItem.h"
#include "platform/base/Path.h"
#include "platform/system/Trash.h"
#include "platform/system/Wording.h"

#include <algorithm>

namespace Cleaner {
namespace {

using Outcome = CleanupRecord::Outcome;
using Refusal = std::optional<std::string>;

constexpr const char* notInTrash = "It isn't in the Trash.";
constexpr const char* noLongerInTrash = "It's no longer in the Trash.";
constexpr const char* alreadyRemoved = "It was already removed from the Trash.";
constexpr const char* alreadyPutBack = "It was already put back where it came from.";
constexpr const char* privatePrefix = ".sorrelwick-";
constexpr const char* movedOnAfterPutBack =
    "It was put back, and then moved away from its place at once by someone else, who put something in its place.";
constexpr const char* nameTaken = "Something with the same name is already at the original location.";
constexpr const char* leadsElsewhere = "The folder it was in now leads somewhere else (it was replaced by a link), so "
                                       "it wasn't moved back. Put it back in Finder if you're sure.";

/// Of an item that waits at its private name for the next start.
std::string cutShortEarlier(const std::string& otherwise) {
    return "An earlier put-back or deletion of it was cut short, and is finished the next time Sorrelwick opens, " +
           otherwise + ".";
}

std::string describeReplaced(const std::string& otherwise) {
    return describe({TrashedItemProblem::Kind::replaced}, "", otherwise);
}

std::string unconfirmedAndFolderMissing(const std::string& consequence) {
    return "Sorrelwick can't tell whether the disk connected there now is the one it was on, and the folder it was in "
           "isn't there, so it " +
           consequence + Wording::local(". Put it back in Finder.");
}

constexpr const char* foreignFolder =
    "The folder it was in belongs to another user, so it wasn't moved back. Put it back in Finder if you're sure.";
constexpr const char* foreignHolder = "The folder it was in is missing, and it would have to be made again inside a "
                                      "folder of another user, so it wasn't moved back.";

/// An item goes back only into a folder of the user's own or of whoever owned it when the item was taken from it,
/// so that another user who made a folder of that name again doesn't get the item. Older records don't say who;
/// then it is the system.
bool isRightOwner(const CleanupRecord& record, std::uint32_t owner) {
    return owner == Files::currentUser() || owner == record.originalFolderOwner.value_or(0);
}

/// A folder made again lies inside one of the user's, the system's, or the original folder's owner's.
bool mayMakeFolderIn(const CleanupRecord& record, std::uint32_t owner) {
    return owner == Files::currentUser() || owner == 0 || owner == record.originalFolderOwner;
}

/// Judges the nearest folder above the destination that exists; those that don't are made again.
Refusal destinationProblem(const CleanupRecord& record) {
    std::string folder(Path::parent(record.destination()));
    while (!Files::exists(folder)) {
        std::string above(Path::parent(folder));
        if (above.empty() || above == folder) break;
        folder = std::move(above);
    }
    const auto resolved = Files::realPath(folder);
    if (!resolved) return "The folder it was in can't be reached anymore.";
    if (*resolved != folder) return Wording::local(leadsElsewhere);
    const auto status = Files::status(folder);
    if (!status) return std::nullopt;
    if (folder == Path::parent(record.destination())) {
        if (!isRightOwner(record, status->owner)) return Wording::local(foreignFolder);
    } else if (!mayMakeFolderIn(record, status->owner)) {
        return foreignHolder;
    }
    return std::nullopt;
}

std::string explainUnopenedDestination(const NoFollow::Error& error, const TrashedItem& item) {
    if (const auto* obstacle = std::get_if<NoFollow::NotAFolder>(&error)) {
        return obstacle->isLink ? Wording::local(leadsElsewhere)
                                : "The folder it was in has been replaced by a file, so it wasn't moved back.";
    }
    if (item.unconfirmedDisk && NoFollow::isErrno(error, ENOENT)) {
        return unconfirmedAndFolderMissing("wasn't moved back");
    }
    return explain(error);
}

/// The destination's folder, opened without following any link and made again where it is missing; refused when it
/// isn't of the right owner.
std::expected<FileDescriptor, std::string> openDestinationFolder(const CleanupRecord& record, const TrashedItem& item) {
    bool isForeignHolder = false;
    const auto mayMakeIn = [&](const FileStatus& holder) {
        isForeignHolder = !mayMakeFolderIn(record, holder.owner);
        return !isForeignHolder;
    };
    auto folder = NoFollow::openFolder(std::string(Path::parent(record.destination())),
                                       {.creatingMissing = !item.unconfirmedDisk, .mayMakeIn = mayMakeIn});
    if (!folder) {
        return std::unexpected(isForeignHolder ? foreignHolder : explainUnopenedDestination(folder.error(), item));
    }
    const auto status = Files::status(*folder);
    if (!status) return std::unexpected(explain(status.error()));
    if (!isRightOwner(record, status->owner)) return std::unexpected(Wording::local(foreignFolder));
    return std::move(*folder);
}

std::string explainFailedMove(Errno error) {
    if (error == EXDEV) {
        return Wording::local(
            "Its original place is on a different disk now, so it wasn't moved back. Put it back in Finder.");
    }
    return error == EEXIST ? nameTaken : explain(error);
}

using Kind = TrashStep::Kind;
using Operation = TrashStep::Operation;

/// An item in the Trash, held by its inode while it passes through a private name in its Trash folder. Whatever
/// is swapped in under its Trash name meanwhile is never touched, and at every moment the item has an info file.
class Passage {
public:
    Passage(CleanupRecord& record, const TrashedItem& item, Operation operation, const Steps& steps)
        : record_(record), item_(item), operation_(operation), steps_(steps) {}

    /// Pins the item and gives it its private name. Says why not, and then nothing has moved.
    Refusal hide(const std::string& otherwise) {
        auto pin = Files::pin(item_.folder, item_.name);
        if (!pin && pin.error() == ENOENT) return describeReplaced(otherwise);
        if (!pin) return explain(pin.error());
        const auto pinned = Files::status(*pin);
        if (!pinned) return explain(pinned.error());
        if (pinned->identity() != item_.identity) return describeReplaced(otherwise);
        pin_ = std::move(*pin);
        identity_ = pinned->identity();
        isFolder_ = pinned->isFolder();
        linkCount_ = pinned->linkCount;

        if (auto note = Trash::readNote(item_.folder, item_.name)) {
            note_ = std::move(*note);
        } else if (note.error() != ENOENT) {
            return explain(note.error());
        }
        if (auto problem = tell(Kind::hide)) return stopped(*problem);
        if (note_) {
            if (const auto written = writePrivateNote(); !written) {
                const bool isFull = written.error() == ENOSPC && operation_ == Operation::deletion;
                return end(isFull ? diskIsFull() : explain(written.error()));
            }
        }
        if (const auto moved = NoFollow::moveWithoutReplacing(item_.folder, item_.name, item_.folder, private_);
            !moved) {
            forgetPrivateNote();
            return end(explain(moved.error()));
        }
        isHidden_ = true;
        if (!isPinnedAt(item_.folder, private_)) {
            // Something took the item's place between the pin and the rename: it goes back where it was found.
            reveal(/*isOurs=*/false);
            return end(describeReplaced(otherwise));
        }
        return std::nullopt;
    }

    /// Tells that the item is about to be moved to its place or deleted. Says why not, and then it is back.
    Refusal act() {
        auto problem = tell(Kind::act);
        if (!problem) return std::nullopt;
        reveal(/*isOurs=*/true);
        return end(stopped(*problem));
    }

    /// Gives the item its Trash name again; where that name is taken meanwhile, it keeps its private name and the
    /// info file that goes with it, and the record follows it there.
    void reveal(bool isOurs) {
        if (!isHidden_) return;
        std::ignore = tell(Kind::reveal);
        const auto moved = NoFollow::moveWithoutReplacing(item_.folder, private_, item_.folder, item_.name);
        isHidden_ = false;
        Trash::sync(item_.folder);
        if (moved) {
            forgetPrivateNote();
        } else if (isOurs && moved.error() == EEXIST) {
            record_.trashedPath = std::string(Path::parent(*record_.trashedPath)) + '/' + private_;
        }
        if (!isOurs) return;
        if (const auto now = Files::status(pin_)) record_.trashedChanged = now->changedNanoseconds;
    }

    /// Whether the pinned item is what this folder holds under this name.
    bool isPinnedAt(const FileDescriptor& folder, const std::string& name) const {
        const auto found = Files::status(folder, name);
        return found && found->identity() == identity_;
    }

    /// Whether the pinned item lies anywhere in its Trash folder still.
    bool isInTrashFolder() const {
        for (const std::string& name : Files::names(item_.folder).value_or(std::vector<std::string>())) {
            if (isPinnedAt(item_.folder, name)) return true;
        }
        return false;
    }

    /// Whether the pinned item lost the link that its private name was.
    bool hasLostItsLink() const {
        const auto now = Files::status(pin_);
        if (!now) return true;
        return isFolder_ ? now->linkCount == 0 : now->linkCount < linkCount_;
    }

    /// Puts the item back under its private name after something else was moved, and gives that back its name.
    void undoMove(const FileDescriptor& folder, const std::string& name) {
        if (NoFollow::moveWithoutReplacing(folder, name, item_.folder, private_)) isHidden_ = true;
        reveal(/*isOurs=*/false);
    }

    /// The item has left both of its names in the Trash: their info files go, and the record's outcome is told.
    void finish() {
        Files::syncFolder(item_.folder);
        if (note_) Trash::forget(item_.folder, {private_, item_.name}, *note_);
        std::ignore = tell(Kind::done);
    }

    /// Tells how it ended, where the item stays in the Trash.
    void finishInTrash(bool isOurs = true) {
        if (isHidden_) reveal(isOurs);
        std::ignore = tell(Kind::done);
    }

    const std::string& privateName() const { return private_; }
    FileIdentity identity() const { return identity_; }
    bool isHidden() const { return isHidden_; }

private:
    std::optional<HistoryProblem> tell(Kind kind) const {
        if (!steps_) return std::nullopt;
        TrashStep step{.record = record_.id, .operation = operation_, .privateName = private_, .kind = kind};
        if (kind == Kind::done) {
            step.outcome = record_.outcome;
            step.message = record_.message;
            step.trashedPath = record_.trashedPath;
            step.trashedChanged = record_.trashedChanged;
        }
        return steps_(step);
    }

    /// Ends an operation that the journal has heard of with a refusal, so that it knows the item stayed.
    std::string end(std::string refusal) {
        record_.message = refusal;
        std::ignore = tell(Kind::done);
        return refusal;
    }

    std::string stopped(const HistoryProblem& problem) const {
        if (operation_ == Operation::deletion && problem == HistoryProblem::from(Errno{ENOSPC})) return diskIsFull();
        return (operation_ == Operation::putBack ? "Not put back, because " : "Not deleted, because ") +
               problem.message();
    }

    /// The private name's info file. A deletion on a disk with no free block left gives the one it has a second
    /// name, which takes no room, since the deletion is what frees it.
    std::expected<void, Errno> writePrivateNote() const {
        auto written = Trash::writeNote(item_.folder, private_, *note_);
        if (!written && written.error() == ENOSPC && operation_ == Operation::deletion)
            written = Trash::linkNote(item_.folder, item_.name, private_);
        return written;
    }

    /// Where not even the room kept for a deletion is left, what the user can do instead.
    static std::string diskIsFull() {
        return Wording::local("Not deleted, because the disk is full and Sorrelwick couldn't note the deletion first. "
                              "Free some space another way — empty the Trash in Finder, or delete other files "
                              "yourself — then try again.");
    }

    void forgetPrivateNote() const {
        if (note_) Trash::forget(item_.folder, {private_}, *note_);
    }

    CleanupRecord& record_;
    const TrashedItem& item_;
    const Operation operation_;
    const Steps& steps_;
    const std::string private_ = Cleaner::privateName();

    FileDescriptor pin_;
    FileIdentity identity_;
    bool isFolder_ = false;
    std::uint32_t linkCount_ = 0;
    std::optional<std::string> note_;
    bool isHidden_ = false;
};

/// Puts the item back through its private name; what is moved to its place is checked to be the pinned item.
Refusal moveBack(CleanupRecord& record, const std::string& home, const Steps& steps) {
    const std::string otherwise = "so it wasn't moved";
    const auto item = openTrashed(record, home, Purpose::puttingBack);
    if (!item) return describe(item.error(), noLongerInTrash, otherwise);

    const std::string& destination = record.destination();
    if (Files::exists(destination)) return nameTaken;
    if (auto problem = destinationProblem(record)) return problem;
    const auto components = NoFollow::plainComponents(destination);
    if (!components) return "The place it came from can't be reached anymore.";

    const auto folder = openDestinationFolder(record, *item);
    if (!folder) return folder.error();
    const std::string& name = components->back();

    Passage passage(record, *item, Operation::putBack, steps);
    if (auto refusal = passage.hide(otherwise)) return refusal;
    if (auto refusal = passage.act()) return refusal;

    const auto moved = NoFollow::moveWithoutReplacing(item->folder, passage.privateName(), *folder, name,
                                                      NoFollow::KeptTime::destination);
    if (!moved) {
        record.message = explainFailedMove(moved.error());
        passage.finishInTrash();
        return record.message;
    }
    const bool isInPlace = passage.isPinnedAt(*folder, name);
    if (!isInPlace && passage.isInTrashFolder()) {
        // Whatever was swapped in under the private name at the last moment goes back to the Trash.
        passage.undoMove(*folder, name);
        record.message = describeReplaced(otherwise);
        passage.finishInTrash();
        return record.message;
    }
    // The item has left the Trash. Whoever may change its folder could have moved it on at once and put something
    // of theirs in its place: that is theirs, and stays.
    Files::syncFolder(*folder);
    record.outcome = Outcome::restored;
    record.message.reset();
    if (!isInPlace) record.message = movedOnAfterPutBack;
    passage.finish();
    return record.message;
}

/// Deletes the item through its private name, and checks that what went was the pinned item.
void deleteForGood(CleanupRecord& record, const std::string& home, const Steps& steps) {
    const std::string otherwise = "so it was left alone";
    const auto item = openTrashed(record, home, Purpose::deleting);
    if (!item) {
        const bool isGone = item.error().kind == TrashedItemProblem::Kind::gone;
        if (isGone && isBackInPlace(record)) {
            record.outcome = Outcome::restored;
            record.message = alreadyPutBack;
            return;
        }
        if (isGone && waitsAtPrivateName(record)) {
            record.message = cutShortEarlier(otherwise);
            return;
        }
        if (isGone) record.outcome = Outcome::deleted;
        record.message = describe(item.error(), alreadyRemoved, otherwise);
        return;
    }

    Passage passage(record, *item, Operation::deletion, steps);
    if (auto refusal = passage.hide(otherwise)) {
        record.message = std::move(refusal);
        return;
    }
    if (auto refusal = passage.act()) {
        record.message = std::move(refusal);
        return;
    }

    const auto removal =
        NoFollow::removeItem(passage.privateName(), item->folder, passage.identity().device, passage.identity());
    const bool wasReplaced = removal.error && std::holds_alternative<NoFollow::Replaced>(*removal.error);
    // A removal that went all the way while the pinned item kept its link removed something else in its place.
    // One that stopped part of the way leaves the item, smaller, at its private name.
    if (wasReplaced || (removal.isComplete() && !passage.hasLostItsLink())) {
        record.message = describeReplaced(otherwise);
        passage.finishInTrash(/*isOurs=*/false);
        return;
    }
    auto result = outcome(removal);
    record.message = std::move(result.message);
    // What can't be deleted stays trashed, so that it can be tried again or put back.
    if (result.outcome != Outcome::failed) record.outcome = result.outcome;
    if (passage.isPinnedAt(item->folder, passage.privateName())) {
        // What is left takes its Trash name again, and its change time of now proves it the next time.
        passage.finishInTrash();
    } else {
        passage.finish();
    }
}

std::string ofTheCutShort(Operation operation) {
    return operation == Operation::putBack ? "Its put-back was cut short" : "Its deletion was cut short";
}

} // namespace

bool waitsAtPrivateName(const CleanupRecord& record) {
    const auto folder = NoFollow::openFolder(std::string(Path::parent(*record.trashedPath)), {.readable = true});
    if (!folder) return false;
    for (const std::string& name : Files::names(*folder).value_or(std::vector<std::string>())) {
        if (!name.starts_with(privatePrefix)) continue;
        if (const auto found = Files::status(*folder, name); found && isRecordedItem(*found, record, *folder))
            return true;
    }
    return false;
}

std::string couldntFinish(Operation operation, const std::string& why) {
    return ofTheCutShort(operation) + ", and couldn't be finished later: " + why;
}

std::string waitsForItsDisk(Operation operation) {
    return ofTheCutShort(operation) + ", and is finished once its disk is connected again.";
}

std::optional<std::string> finishCutShort(CleanupRecord& record, Operation operation, const FileDescriptor& folder,
                                          const std::string& privateName) {
    auto pin = Files::pin(folder, privateName);
    if (!pin) return explain(pin.error());
    const auto pinned = Files::status(*pin);
    if (!pinned) return explain(pinned.error());
    auto held = Files::duplicate(folder);
    if (!held) return explain(held.error());
    const TrashedItem item{std::move(*held), privateName, pinned->identity(), false, std::move(*pin)};
    const auto note = Trash::readNote(folder, privateName);
    const std::string trashName(Path::lastComponent(*record.trashedPath));
    const auto forgetNotes = [&] {
        Files::syncFolder(folder);
        if (note) Trash::forget(folder, {privateName, trashName}, *note);
    };
    const std::string finished = ofTheCutShort(operation) + ", and was finished later.";

    if (operation == Operation::deletion) {
        const auto removal = NoFollow::removeItem(privateName, folder, item.identity.device, item.identity);
        auto result = outcome(removal);
        if (result.outcome != Outcome::deleted) {
            if (result.outcome == Outcome::partlyDeleted) record.outcome = Outcome::partlyDeleted;
            return result.message.value_or("");
        }
        record.outcome = Outcome::deleted;
        record.message = finished;
        forgetNotes();
        return std::nullopt;
    }

    const std::string& destination = record.destination();
    if (Files::exists(destination)) return nameTaken;
    if (auto problem = destinationProblem(record)) return problem;
    const auto components = NoFollow::plainComponents(destination);
    if (!components) return "The place it came from can't be reached anymore.";
    const auto destinationFolder = openDestinationFolder(record, item);
    if (!destinationFolder) return destinationFolder.error();
    const std::string& name = components->back();
    if (const auto moved = NoFollow::moveWithoutReplacing(folder, privateName, *destinationFolder, name,
                                                          NoFollow::KeptTime::destination);
        !moved) {
        return explainFailedMove(moved.error());
    }
    const auto arrived = Files::status(*destinationFolder, name);
    Files::syncFolder(*destinationFolder);
    record.outcome = Outcome::restored;
    record.message = arrived && arrived->identity() == item.identity ? finished : movedOnAfterPutBack;
    forgetNotes();
    return std::nullopt;
}

std::optional<std::string> preflightRestore(const CleanupRecord& recorded, const std::string& home) {
    if (!recorded.isInTrash()) return notInTrash;
    const CleanupRecord record = locatedNow(recorded, home);
    const auto item = openTrashed(record, home, Purpose::puttingBack);
    if (!item) {
        const bool waits = item.error().kind == TrashedItemProblem::Kind::gone && waitsAtPrivateName(record);
        return waits ? cutShortEarlier("so it wouldn't be moved")
                     : describe(item.error(), noLongerInTrash, "so it wouldn't be moved");
    }
    if (Files::exists(record.destination())) return nameTaken;
    if (item->unconfirmedDisk && !Files::exists(std::string(Path::parent(record.destination())))) {
        return unconfirmedAndFolderMissing("wouldn't be moved back");
    }
    return destinationProblem(record);
}

bool isBackInPlace(const CleanupRecord& record) {
    const std::string& destination = record.destination();
    if (const auto folder = NoFollow::openFolder(std::string(Path::parent(destination)))) {
        const auto found = Files::status(*folder, std::string(Path::lastComponent(destination)));
        return found && isRecordedItem(*found, record, *folder);
    }
    // An older record's place may lie beyond a link: there only its numbers tell.
    const auto found = Files::status(destination);
    return found && record.trashedInode == found->inode &&
           record.trashedDevice == static_cast<std::int64_t>(found->device);
}

std::string privateName() {
    return privatePrefix + Uuid::random().text();
}

CleanupRecord restore(CleanupRecord record, const std::string& home, const Steps& steps) {
    if (!record.isInTrash()) return record;
    // A disk that came back at another mount folder is followed there, and the record with it.
    record = locatedNow(record, home);
    record.message = moveBack(record, home, steps);
    if (record.message == noLongerInTrash && waitsAtPrivateName(record))
        record.message = cutShortEarlier("so it wasn't moved");
    return record;
}

bool isDeletableFromTrash(const CleanupRecord& record) {
    return record.isInTrash() || (record.outcome == Outcome::partlyDeleted && record.trashedPath);
}

std::optional<std::string> preflightDeleteFromTrash(const CleanupRecord& record, const std::string& home) {
    if (!isDeletableFromTrash(record)) return notInTrash;
    const auto item = openTrashed(locatedNow(record, home), home, Purpose::deleting);
    if (!item) return describe(item.error(), alreadyRemoved, "so it would be left alone");
    return std::nullopt;
}

std::vector<CleanupRecord> deleteFromTrash(std::vector<CleanupRecord> records, const std::string& home,
                                           const Progress& progress, const Steps& steps) {
    const auto total = static_cast<int>(std::ranges::count_if(records, isDeletableFromTrash));
    int done = 0;
    for (CleanupRecord& record : records) {
        if (!isDeletableFromTrash(record)) continue;
        if (progress) progress(done++, total, record.title);
        record = locatedNow(record, home);
        deleteForGood(record, home, steps);
    }
    if (progress) progress(total, total, "");
    return records;
}

} // namespace Cleaner
