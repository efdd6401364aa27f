#include "app/model/AppModel.h"
#include "core/cleanup/TrashedItem.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/NoFollow.h"

#include <unordered_map>

/// The sessions that a whole look went through, which the records point into, and the records in the Trash by the
/// path of their item there now.
struct AppModel::TrashIndex {
    std::vector<CleanupSession> sessions;
    std::unordered_map<std::string, std::vector<const CleanupRecord*>> byPath;
};

namespace {

using Whereabouts = AppModel::Whereabouts;
/// Nothing when the item is where the record has it.
using Seen = std::vector<std::pair<Uuid, std::optional<Whereabouts>>>;

struct Findings {
    std::map<Uuid, Whereabouts> away;
    std::vector<std::string> trashFolders; ///< Sorted, each once.
    std::shared_ptr<const AppModel::TrashIndex> index;
};

/// Whether the record's own item lies at this path: a file manager's restore is a rename, which keeps the item's
/// number and creation time, and changes only the change time, which the item's identity in its folder leaves out.
bool holdsTheItem(const std::string& path, const CleanupRecord& record) {
    const auto found = Files::status(path);
    if (!found) return false;
    const auto folder = NoFollow::openFolder(std::string(Path::parent(path)));
    return folder && Cleaner::isRecordedItem(*found, record, *folder);
}

/// Where the path as it was chosen leads now, when a link on its way points elsewhere than when it was moved.
std::optional<std::string> otherPlace(const CleanupRecord& record) {
    if (record.destination() == record.originalPath) return std::nullopt;
    const auto folder = Files::realPath(std::string(Path::parent(record.originalPath)));
    if (!folder) return std::nullopt;
    std::string place = Path::append(*folder, Path::lastComponent(record.originalPath));
    return place == record.destination() ? std::nullopt : std::optional(std::move(place));
}

/// The changes in the Trash that come this soon after one are looked at with it: emptying it makes thousands.
constexpr Seconds gatheringTime = 0.5;

/// What lies under the record's name in the Trash now, and, when that isn't its item, whether something is back
/// at the place it came from. A disk that is away tells nothing, so its items stay as recorded.
std::optional<Whereabouts> whereaboutsOf(const CleanupRecord& record, const std::string& home) {
    const CleanupRecord located = Cleaner::locatedNow(record, home);
    const std::string& trashed = *located.trashedPath;
    const std::string folder(Path::parent(trashed));
    const auto inTrash = Files::status(trashed);
    if (inTrash && Cleaner::identityIn(folder, *inTrash, located) != Cleaner::ItemIdentity::different)
        return std::nullopt;
    if (!inTrash && !(inTrash.error() == ENOENT)) return std::nullopt;
    if (!Files::status(folder)) return std::nullopt;
    // A put-back or deletion cut short left it there for the load that finishes it; the record says so.
    if (Cleaner::waitsAtPrivateName(located)) return std::nullopt;
    if (holdsTheItem(located.destination(), located)) return Whereabouts::putBack;
    if (const auto other = otherPlace(located); other && holdsTheItem(*other, located))
        return Whereabouts::putBackElsewhere;
    return Whereabouts::goneFromTrash;
}

Findings lookAt(std::vector<CleanupSession> sessions, const std::string& home) {
    auto index = std::make_shared<AppModel::TrashIndex>();
    index->sessions = std::move(sessions);
    Findings found;
    for (const CleanupSession& session : index->sessions) {
        if (session.isTest) continue;
        for (const CleanupRecord& record : session.records) {
            if (!record.isInTrash()) continue;
            std::string trashed = Cleaner::locatedNow(record, home).trashedPath.value();
            found.trashFolders.emplace_back(Path::parent(trashed));
            index->byPath[std::move(trashed)].push_back(&record);
            if (const auto away = whereaboutsOf(record, home)) found.away.emplace(record.id, *away);
        }
    }
    std::ranges::sort(found.trashFolders);
    const auto [end, last] = std::ranges::unique(found.trashFolders);
    found.trashFolders.erase(end, last);
    found.index = std::move(index);
    return found;
}

/// The records that the changed paths can belong to, each once.
std::vector<const CleanupRecord*> recordsAt(const AppModel::TrashIndex& index, const std::vector<std::string>& paths) {
    std::vector<const CleanupRecord*> records;
    for (const std::string& path : paths)
        if (const auto found = index.byPath.find(path); found != index.byPath.end())
            records.insert(records.end(), found->second.begin(), found->second.end());
    std::ranges::sort(records);
    const auto [end, last] = std::ranges::unique(records);
    records.erase(end, last);
    return records;
}

} // namespace

std::optional<AppModel::Whereabouts> AppModel::whereNow(const Uuid& record) const {
    const Whereabouts* found = lookUp(whereabouts(), record);
    return found ? std::optional(*found) : std::nullopt;
}

void AppModel::followTrash() {
    // Read here, so that the History's changes, the end of our own moves and opening its screen each bring a look.
    static_cast<void>(history());
    static_cast<void>(cleaning());
    if (screen() == Screen::history || !history->empty()) lookWhereItemsAre();
}

void AppModel::lookWhereItemsAre() {
    // While a put-back or a deletion of ours runs, its items are between names: it records where they went, and the
    // look comes once it has ended.
    if (cleaning.peek()) return;
    if (isLooking_) {
        looksAgain_ = true;
        return;
    }
    isLooking_ = true;
    // The sessions share their records with this copy, which costs a pointer each.
    runInBackground(
        scheduler(),
        [sessions = history.peek(), home = home_.path]() mutable { return lookAt(std::move(sessions), home); },
        lifetime_.guard([this](Findings found) {
            isLooking_ = false;
            if (cleaning.peek()) return;
            whereabouts = std::move(found.away);
            trashIndex_ = std::move(found.index);
            watchTrashFolders(std::move(found.trashFolders));
            if (std::exchange(looksAgain_, false)) lookWhereItemsAre();
        }));
}

void AppModel::gatherTrashChanges(FolderWatch::Changes changes) {
    trashChanges_.add(std::move(changes));
    if (std::exchange(isGatheringTrashChanges_, true)) return;
    trashChangesWait_ = scheduler().after(gatheringTime, lifetime_.guard([this] { lookAtTrashChanges(); }));
}

void AppModel::lookAtTrashChanges() {
    isGatheringTrashChanges_ = false;
    // Our own moves are looked at whole once they end; a whole look under way may have passed the changed names.
    if (cleaning.peek()) {
        trashChanges_ = {};
        return;
    }
    if (isLooking_) {
        gatherTrashChanges({});
        return;
    }
    const FolderWatch::Changes changes = std::exchange(trashChanges_, {});
    if (changes.isEverything || !trashIndex_) {
        lookWhereItemsAre();
        return;
    }
    std::vector<const CleanupRecord*> records = recordsAt(*trashIndex_, changes.paths);
    if (records.empty()) return;
    isLooking_ = true;
    runInBackground(
        scheduler(),
        [index = trashIndex_, records = std::move(records), home = home_.path] {
            Seen seen;
            for (const CleanupRecord* record : records)
                seen.emplace_back(record->id, whereaboutsOf(*record, home));
            return seen;
        },
        lifetime_.guard([this, index = trashIndex_](const Seen& seen) {
            isLooking_ = false;
            if (cleaning.peek()) return;
            if (index == trashIndex_) {
                std::map<Uuid, Whereabouts> now = whereabouts.peek();
                for (const auto& [record, where] : seen) {
                    if (where)
                        now.insert_or_assign(record, *where);
                    else
                        now.erase(record);
                }
                if (now != whereabouts.peek()) whereabouts = std::move(now);
            }
            if (std::exchange(looksAgain_, false)) lookWhereItemsAre();
        }));
}

void AppModel::watchTrashFolders(std::vector<std::string> folders) {
    if (folders == watchedTrashFolders_) return;
    trashWatch_.reset();
    watchedTrashFolders_ = folders;
    if (folders.empty()) return;
    // Every burst that the watch reads posts what it changed; they are looked at together once they stop coming.
    trashWatch_ = std::make_unique<FolderWatch>(
        folders, [post = scheduler().poster(), gather = lifetime_.guard([this](FolderWatch::Changes changes) {
            gatherTrashChanges(std::move(changes));
        })](FolderWatch::Changes changes) {
            post([gather, changes = std::move(changes)]() mutable { gather(std::move(changes)); });
        });
}
