// Putting recorded items back, and deleting them from the Trash.

#include "core/cleanup/Explanations.h"
#include "core/cleanup/TrashedItem.h"
#include "core/text/Home.h"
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
constexpr const char* nameTaken = "Something with the same name is already at the original location.";
constexpr const char* leadsElsewhere = "The folder it was in now leads somewhere else (it was replaced by a link), so "
                                       "it wasn't moved back. Put it back in Finder if you're sure.";

std::string describeReplaced(const std::string& otherwise) {
    return describe({TrashedItemProblem::Kind::replaced}, "", otherwise);
}

std::string unconfirmedAndFolderMissing(const std::string& consequence) {
    return "Sorrelwick can't tell whether the disk connected there now is the one it was on, and the folder it was in "
           "isn't there, so it " +
           consequence + Wording::local(". Put it back in Finder.");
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

std::string explainFailedMove(Errno error) {
    if (error == EXDEV) {
        return Wording::local(
            "Its original place is on a different disk now, so it wasn't moved back. Put it back in Finder.");
    }
    return error == EEXIST ? nameTaken : explain(error);
}

Refusal moveBack(const CleanupRecord& record) {
    const std::string otherwise = "so it wasn't moved";
    const auto item = openTrashed(record, Home::path(), Purpose::puttingBack);
    if (!item) return describe(item.error(), noLongerInTrash, otherwise);

    const std::string& destination = record.destination();
    if (Files::exists(destination)) return nameTaken;
    if (auto problem = destinationProblem(record)) return problem;
    const auto components = NoFollow::plainComponents(destination);
    if (!components) return "The place it came from can't be reached anymore.";

    const auto folder =
        NoFollow::openFolder(std::string(Path::parent(destination)), {.creatingMissing = !item->unconfirmedDisk});
    if (!folder) return explainUnopenedDestination(folder.error(), *item);

    const auto stillThere = Files::status(item->folder, item->name);
    if (!stillThere || stillThere->identity() != item->identity) return describeReplaced(otherwise);
    const auto moved = NoFollow::moveWithoutReplacing(item->folder, item->name, *folder, components->back());
    if (!moved) return explainFailedMove(moved.error());
    Trash::forget(item->folder, item->name);
    return std::nullopt;
}

RemovalOutcome deleteForGood(const CleanupRecord& record) {
    const std::string otherwise = "so it was left alone";
    const auto item = openTrashed(record, Home::path(), Purpose::deleting);
    if (!item) {
        const bool isGone = item.error().kind == TrashedItemProblem::Kind::gone;
        return {isGone ? Outcome::deleted : Outcome::failed, describe(item.error(), alreadyRemoved, otherwise)};
    }

    const auto removal = NoFollow::removeItem(item->name, item->folder, item->identity.device, item->identity);
    if (removal.error && std::holds_alternative<NoFollow::Replaced>(*removal.error)) {
        return {Outcome::failed, describeReplaced(otherwise)};
    }
    if (removal.deleted > 0) Trash::forget(item->folder, item->name);
    return outcome(removal);
}

} // namespace

std::optional<std::string> preflightRestore(const CleanupRecord& record) {
    if (!record.isInTrash()) return notInTrash;
    const auto item = openTrashed(record, Home::path(), Purpose::puttingBack);
    if (!item) return describe(item.error(), noLongerInTrash, "so it wouldn't be moved");
    if (Files::exists(record.destination())) return nameTaken;
    if (item->unconfirmedDisk && !Files::exists(std::string(Path::parent(record.destination())))) {
        return unconfirmedAndFolderMissing("wouldn't be moved back");
    }
    return destinationProblem(record);
}

CleanupRecord restore(CleanupRecord record) {
    if (!record.isInTrash()) return record;
    record.message = moveBack(record);
    if (!record.message) record.outcome = Outcome::restored;
    return record;
}

std::optional<std::string> preflightDeleteFromTrash(const CleanupRecord& record) {
    if (!record.isInTrash()) return notInTrash;
    const auto item = openTrashed(record, Home::path(), Purpose::deleting);
    if (!item) return describe(item.error(), alreadyRemoved, "so it would be left alone");
    return std::nullopt;
}

std::vector<CleanupRecord> deleteFromTrash(std::vector<CleanupRecord> records, const Progress& progress) {
    const auto total = static_cast<int>(std::ranges::count(records, Outcome::trashed, &CleanupRecord::outcome));
    int done = 0;
    for (CleanupRecord& record : records) {
        if (!record.isInTrash()) continue;
        if (progress) progress(done++, total, record.title);
        auto result = deleteForGood(record);
        record.message = std::move(result.message);
        // What can't be deleted stays trashed, so that it can be tried again or put back.
        if (result.outcome != Outcome::failed) record.outcome = result.outcome;
    }
    if (progress) progress(total, total, "");
    return records;
}

} // namespace Cleaner
