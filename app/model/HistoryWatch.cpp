#include "app/model/AppModel.h"
#include "core/cleanup/TrashedItem.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/NoFollow.h"

namespace {

struct Findings {
    std::map<Uuid, AppModel::Whereabouts> away;
    std::vector<std::string> trashFolders; ///< Sorted, each once.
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

/// What lies under the record's name in the Trash now, and, when that isn't its item, whether the item is back at
/// the place it came from. A disk that is away tells nothing, so its items stay as recorded.
std::optional<AppModel::Whereabouts> whereabouts(const CleanupRecord& record, const std::string& home) {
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
    if (holdsTheItem(located.destination(), located)) return AppModel::Whereabouts::putBack;
    if (const auto other = otherPlace(located); other && holdsTheItem(*other, located))
        return AppModel::Whereabouts::putBackElsewhere;
    return AppModel::Whereabouts::goneFromTrash;
}

Findings lookAt(const std::vector<CleanupSession>& sessions, const std::string& home) {
    Findings found;
    for (const CleanupSession& session : sessions) {
        if (session.isTest) continue;
        for (const CleanupRecord& record : session.records) {
            if (!record.isInTrash()) continue;
            found.trashFolders.emplace_back(Path::parent(Cleaner::locatedNow(record, home).trashedPath.value()));
            if (const auto away = whereabouts(record, home)) found.away.emplace(record.id, *away);
        }
    }
    std::ranges::sort(found.trashFolders);
    const auto [end, last] = std::ranges::unique(found.trashFolders);
    found.trashFolders.erase(end, last);
    return found;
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
        scheduler(), [sessions = history.peek(), home = home_.path] { return lookAt(sessions, home); },
        lifetime_.guard([this](Findings found) {
            isLooking_ = false;
            if (cleaning.peek()) return;
            whereabouts = std::move(found.away);
            watchTrashFolders(std::move(found.trashFolders));
            if (std::exchange(looksAgain_, false)) lookWhereItemsAre();
        }));
}

void AppModel::watchTrashFolders(std::vector<std::string> folders) {
    if (folders == watchedTrashFolders_) return;
    trashWatch_.reset();
    watchedTrashFolders_ = folders;
    if (folders.empty()) return;
    // Every event of a burst may post, but a look that is under way takes the others as one more look.
    trashWatch_ = std::make_unique<FolderWatch>(folders, [post = scheduler().poster(), look = lifetime_.guard([this] {
                                                    lookWhereItemsAre();
                                                })] { post(look); });
}
