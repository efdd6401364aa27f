// Emptying the Trash, and bringing the History up to date afterwards.

#include "core/cleanup/Explanations.h"
#include "core/cleanup/TrashedItem.h"
#include "platform/base/Strings.h"
#include "platform/system/Trash.h"
#include "platform/system/Volumes.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

namespace Cleaner {
namespace {

using Outcome = CleanupRecord::Outcome;

constexpr const char* needsAccess =
    "Sorrelwick needs Full Disk Access to empty the Trash. You can also empty it in Finder.";
constexpr const char* changedMeanwhile = "Nothing was deleted: the Trash folder changed while it was being checked.";

bool isDenied(const NoFollow::Error& error) {
    return NoFollow::isErrno(error, EPERM) || NoFollow::isErrno(error, EACCES);
}

std::string cantReach(const NoFollow::Error& error) {
    return isDenied(error) ? Wording::local(needsAccess) : explain(error);
}

std::string cantList(Errno error) {
    return isDenied(error) ? Wording::local(needsAccess) : "Nothing was deleted: " + explain(error);
}

/// The folder's status when it is certainly the owner's own Trash and no link leads to it; else the refusal.
std::expected<FileStatus, std::string> vouchFor(const std::string& trash, std::uint32_t owner) {
    const auto refuse = [](std::string text) { return std::unexpected(std::move(text)); };
    const auto status = Files::status(trash);
    if (!status && status.error() == ENOENT) return refuse("Nothing was deleted: the Trash folder isn't there.");
    if (!status) return refuse(cantReach(status.error()));
    if (status->isLink()) {
        return refuse("Nothing was deleted: the Trash folder has been replaced by a link to another folder.");
    }
    if (!status->isFolder()) return refuse("Nothing was deleted: the Trash isn't a folder.");
    if (status->owner != owner) return refuse("Nothing was deleted: the Trash folder doesn't belong to you.");

    const auto resolved = Files::realPath(trash);
    if (!resolved) return refuse(cantReach(resolved.error()));
    if (*resolved != trash) {
        return refuse("Nothing was deleted: the way to the Trash goes through a link to another folder.");
    }
    return *status;
}

struct OpenTrash {
    FileDescriptor folder;
    std::uint64_t device = 0;
    std::vector<std::string> names; ///< What an emptying deletes.
};

std::expected<OpenTrash, std::string> openTrashFolder(const std::string& trash, std::uint32_t owner) {
    const auto checked = vouchFor(trash, owner);
    if (!checked) return std::unexpected(checked.error());

    auto folder = NoFollow::openFolder(trash, {.readable = true});
    if (!folder) {
        const NoFollow::Error& error = folder.error();
        const bool hasChanged = std::holds_alternative<NoFollow::NotAFolder>(error) || NoFollow::isErrno(error, ENOENT);
        return std::unexpected(hasChanged ? changedMeanwhile : cantReach(error));
    }
    const auto opened = Files::status(*folder);
    if (!opened || opened->identity() != checked->identity() || !opened->isFolder() || opened->owner != owner) {
        return std::unexpected(changedMeanwhile);
    }

    auto names = Files::names(*folder);
    if (!names) return std::unexpected(cantList(names.error()));
    std::erase(*names, ".DS_Store");
    return OpenTrash{std::move(*folder), opened->device, std::move(*names)};
}

CleanupRecord wholeTrashRecord(const std::string& trash, std::int64_t bytes, Outcome outcome, std::string message) {
    return {.title = "Trash", .originalPath = trash, .bytes = bytes, .outcome = outcome, .message = std::move(message)};
}

/// A Trash folder after an emptying, with what that emptying reported.
struct Emptied {
    const std::string& path;
    const FileDescriptor& folder;
    const StringSet& partlyDeleted;
    const std::optional<StringSet>& deleted;
    bool isOnOtherVolume = false;

    /// The name of the record's item, when it provably lay directly in this Trash.
    std::optional<std::string> nameOf(const CleanupRecord& record) const {
        if (!record.isInTrash() || !record.trashedPath->starts_with(path + '/')) return std::nullopt;
        // A record made where the disk keeps no creation time proves itself by the times Sorrelwick noted.
        if (isOnOtherVolume &&
            !(record.trashedVolume && Volumes::isIdentifiedBy(folder, *record.trashedVolume) == true &&
              (record.trashedCreated || record.trashedModified))) {
            return std::nullopt;
        }
        std::string name = record.trashedPath->substr(path.size() + 1);
        if (name.empty() || name.contains('/')) return std::nullopt;
        return name;
    }

    void mark(CleanupRecord& record) const {
        const auto name = nameOf(record);
        if (!name) return;
        const bool wasDeleted = deleted && deleted->contains(*record.trashedPath);

        const auto found = Files::status(folder, *name);
        if (!found) {
            if (found.error() == ENOENT && (wasDeleted || !deleted)) markDeleted(record);
            return;
        }
        // The same run may already have moved a namesake in. A record without an identity could be that one's.
        const ItemIdentity match = identityIn(path, *found, record);
        if (match == ItemIdentity::different && wasDeleted && record.trashedInode) {
            markDeleted(record);
        } else if (match == ItemIdentity::same && partlyDeleted.contains(*record.trashedPath)) {
            record.outcome = Outcome::partlyDeleted;
            record.message = "Partly deleted when the Trash was emptied: some files inside couldn't be deleted. What's "
                             "left is still in the Trash.";
        }
    }

    static void markDeleted(CleanupRecord& record) {
        record.outcome = Outcome::deleted;
        record.message = "Deleted when the Trash was emptied.";
    }
};

} // namespace

std::vector<CleanupRecord> emptyTrash(std::int64_t sizeHint, const std::string& trash, std::uint32_t owner) {
    const auto opened = openTrashFolder(trash, owner);
    if (!opened) return {wholeTrashRecord(trash, sizeHint, Outcome::failed, opened.error())};

    std::vector<CleanupRecord> records;
    for (const std::string& name : opened->names) {
        const std::int64_t bytes = NoFollow::allocatedSize(name, opened->folder, opened->device);
        const auto removal = NoFollow::removeItem(name, opened->folder, opened->device);
        if (removal.deleted > 0) Trash::forget(opened->folder, name);

        const bool wasMissing = removal.moved == NoFollow::Moved::item && removal.deleted == 0 && !removal.error;
        if (wasMissing && NoFollow::isCompanion(name)) continue;
        auto result = outcome(removal);
        records.push_back({.title = Strings::repairedUtf8(name),
                           .originalPath = trash + '/' + name,
                           .bytes = bytes,
                           .outcome = result.outcome,
                           .message = std::move(result.message)});
    }
    Trash::forgetVanished(opened->folder);
    return records;
}

CleanupRecord simulateEmptyTrash(std::int64_t sizeHint, const std::string& trash, std::uint32_t owner) {
    const auto opened = openTrashFolder(trash, owner);
    if (!opened) return wholeTrashRecord(trash, sizeHint, Outcome::failed, opened.error());
    const std::size_t count = opened->names.size();
    const std::string items = count == 1 ? "1 item" : fmt::format("{} items", count);
    return wholeTrashRecord(trash, sizeHint, Outcome::simulated,
                            "Would permanently delete " + items + " in the Trash.");
}

void markEmptied(std::vector<CleanupSession>& history, const std::string& trash, const std::string& home,
                 const StringSet& partlyDeleted, const std::optional<StringSet>& deleted) {
    const auto folder = NoFollow::openFolder(trash);
    if (!folder) return;
    const Emptied emptied{trash, *folder, partlyDeleted, deleted, otherVolumeOf(trash, home).has_value()};
    for (CleanupSession& session : history) {
        if (session.isTest) continue;
        for (CleanupRecord& record : session.records)
            emptied.mark(record);
    }
}

} // namespace Cleaner
