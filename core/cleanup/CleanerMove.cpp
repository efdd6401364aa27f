// Moving to the Trash, and its dry run.

#include "core/cleanup/CleanerActs.h"
#include "core/cleanup/Explanations.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/NoFollow.h"
#include "platform/system/Trash.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/Volumes.h"
#include "platform/system/Wording.h"

#include <algorithm>
#include <map>

namespace Cleaner {
namespace {

using Outcome = CleanupRecord::Outcome;

constexpr std::uint32_t stickyBit = 01000;

int progressUnits(const CleanupItem& item) {
    return std::max(static_cast<int>(item.paths.size()), 1);
}

std::string notMoved(const HistoryProblem& problem) {
    return "Not moved, because " + problem.message();
}

constexpr const char* replacedOnTheWay = "It was replaced while it was being moved, so it wasn't moved.";

/// Why a move into the Trash failed. A Trash folder that is a link is refused on the way in; the item's own folders
/// were checked before.
std::string explainLanding(const NoFollow::Error& error, const std::string& path) {
    if (std::holds_alternative<NoFollow::Replaced>(error)) return replacedOnTheWay;
    if (NoFollow::isErrno(error, ELOOP) && NoFollow::openFolder(std::string(Path::parent(path)))) {
        return "The Trash folder on its disk has been replaced by a link, so it wasn't moved.";
    }
    return explain(error);
}

/// The record that stands for an emptying of anything but the user's own Trash.
std::optional<CleanupRecord> refusedEmptying(const CleanupItem& item, const std::string& home) {
    if (item.paths.size() == 1 && isTrashFolder(item.paths.front(), home, Files::currentUser())) {
        return std::nullopt;
    }
    return CleanupRecord{.title = "Trash",
                         .originalPath = item.paths.empty() ? "" : item.paths.front(),
                         .bytes = item.bytes,
                         .message = "Nothing was deleted: this isn't your Trash. Only your own Trash is ever emptied."};
}

/// Moving such an item would only rename it, and so part it from its record and from the note on where it came from.
bool liesInItsOwnTrash(const std::string& path, const std::string& home) {
    const auto trash = TrashFolder::holding(path, home);
    if (!trash || *trash == TrashFolder::ofHome(home)) return trash.has_value();

    // The copy of a disk may hold a folder that only looks like a Trash.
    const auto mount = Trash::mountOf(*trash, Files::currentUser());
    return mount && mount == Volumes::mountPoint(*trash);
}

constexpr const char* throughForeignLink =
    "The way to it goes through a link that another user made, so it wasn't moved.";
constexpr const char* folderReplacedByLink = "A folder on the way has been replaced by a link, so it wasn't moved.";
constexpr const char* folderReplaced =
    "The folder it's in was replaced while it was being checked, so it wasn't moved.";
constexpr const char* itemReplaced = "It was replaced while it was being checked, so it wasn't moved.";
constexpr const char* othersInOthers =
    "It belongs to another user, and so does the folder it's in, so it wasn't moved.";

/// Another user's item in a folder that isn't the user's either is theirs to keep: whoever may write there could
/// also have put it in place of the item that was chosen, and the user's Trash would take it away from them.
bool isOthersInOthers(const FileStatus& item, std::uint32_t folderOwner) {
    const std::uint32_t user = Files::currentUser();
    return item.owner != user && folderOwner != user;
}

std::string explainUnresolved(const Safety::Unresolved& unresolved) {
    if (std::holds_alternative<Safety::ForeignLink>(unresolved)) return throughForeignLink;
    const Errno error = std::get<Errno>(unresolved);
    return explain(error == ENOTDIR ? Errno{ENOENT} : error);
}

/// An item that exists and that the safety rules let go.
struct Cleared {
    std::string canonical;
    FileStatus status;
    FileIdentity folder; ///< The folder that holds it, where the links on the way led.
};

std::expected<Cleared, std::string> clear(const std::string& path, const std::string& home,
                                          const Safety::ContentsCheck& contents) {
    auto resolved = Safety::resolve(path);
    if (!resolved) return std::unexpected(explainUnresolved(resolved.error()));
    std::string& canonical = resolved->path;
    for (const auto& verdict : {Safety::verdict(path, home), Safety::verdict(canonical, home), contents(path)}) {
        if (verdict.isBlocked()) return std::unexpected(*verdict.message());
    }
    const auto status = Files::status(canonical);
    if (!status) return std::unexpected(explain(status.error()));
    // Moving it would fail as busy; what it is says more.
    if (status->isMountRoot) {
        return std::unexpected(Wording::local(
            "Another disk is connected at this folder, so it can't be moved to the Trash. Eject that disk first."));
    }
    if (liesInItsOwnTrash(canonical, home)) return std::unexpected("It's already in the Trash.");
    return Cleared{std::move(canonical), *status, resolved->folder};
}

struct Reopened {
    FileDescriptor folder;
    std::uint32_t owner = 0;
    FileDescriptor item; ///< Pinned, so that what arrives in the Trash can be told from anything put in its place.
};

/// Opens the folder that holds a cleared item without following any link, and finds there the folder and the item
/// that were cleared: between the two, another user who may write on the way could have put a link or another folder
/// in their place.
std::expected<Reopened, std::string> reopen(const Cleared& cleared) {
    auto folder = NoFollow::openFolder(std::string(Path::parent(cleared.canonical)));
    if (!folder) {
        const auto* obstacle = std::get_if<NoFollow::NotAFolder>(&folder.error());
        return std::unexpected(obstacle && obstacle->isLink ? folderReplacedByLink : explain(folder.error()));
    }
    const auto opened = Files::status(*folder);
    if (!opened) return std::unexpected(explain(opened.error()));
    if (opened->identity() != cleared.folder) return std::unexpected(folderReplaced);
    auto pin = Files::pin(*folder, std::string(Path::lastComponent(cleared.canonical)));
    if (!pin) return std::unexpected(explain(pin.error()));
    const auto item = Files::status(*pin);
    if (!item) return std::unexpected(explain(item.error()));
    if (item->identity() != cleared.status.identity()) return std::unexpected(itemReplaced);
    if (isOthersInOthers(*item, opened->owner)) return std::unexpected(othersInOthers);
    return Reopened{std::move(*folder), opened->owner, std::move(*pin)};
}

/// One real cleanup.
class Run {
public:
    Run(const Sizes& sizes, const Safety::ContentsCheck& contents, const std::string& home, const Handlers& handlers)
        : sizes_(sizes), contents_(contents), handlers_(handlers), home_(home) {}

    std::vector<CleanupRecord> perform(const std::vector<const CleanupItem*>& items) {
        for (const CleanupItem* item : items)
            total_ += progressUnits(*item);
        // A record for each path, but for an emptying's: room for them at once, rather than twice as much while
        // they grow and a copy each time.
        records_.reserve(total_);
        for (const CleanupItem* item : items)
            item->emptiesTrash() ? empty(*item) : move(*item);
        done_ = total_;
        report("");
        return std::move(records_);
    }

private:
    void empty(const CleanupItem& item) {
        report("Emptying the Trash");
        auto refusal = refusedEmptying(item, home_);
        append(refusal ? std::vector{*refusal} : emptyTrash(item.bytes, item.paths.front(), Files::currentUser()));
        done_ += progressUnits(item);
    }

    void move(const CleanupItem& item) {
        if (!std::exchange(hasBegun_, true) && handlers_.begin) problem_ = handlers_.begin();
        if (problem_) {
            append(notDone(item, sizes_, *problem_));
            done_ += progressUnits(item);
            return;
        }
        for (const std::string& path : item.paths) {
            report(std::string(Path::lastComponent(path)));
            CleanupRecord& record = records_.emplace_back(failedRecord(item, path, sizes_, std::nullopt));
            if (problem_) {
                record.message = notMoved(*problem_);
            } else {
                moveToTrash(record);
                if (handlers_.recorded) {
                    auto problem = handlers_.recorded(record);
                    if (!problem_) problem_ = std::move(problem);
                }
            }
            ++done_;
        }
    }

    void moveToTrash(CleanupRecord& record) {
        const auto cleared = clear(record.originalPath, home_, contents_);
        if (!cleared) {
            record.message = cleared.error();
            return;
        }
        record.resolvedOriginalPath = cleared->canonical;
        const auto reopened = reopen(*cleared);
        if (!reopened) {
            record.message = reopened.error();
            return;
        }
        // Putting it back goes only into a folder of the same owner, where nobody else could reach it.
        record.originalFolderOwner = reopened->owner;
        // The journal names the info file before it is written, so that a cleanup cut short leaves none behind.
        Trash::Announcement announce;
        if (handlers_.moving) {
            announce = [&](const std::string& trashedPath, const std::string& deletionDate) {
                CleanupRecord landing = record;
                landing.outcome = Outcome::trashed;
                landing.trashedPath = trashedPath;
                landing.trashedDeletionDate = deletionDate;
                noteIdentity(landing, cleared->status);
                problem_ = handlers_.moving(landing);
                return !problem_;
            };
        }
        const auto landed = Trash::moveInto(reopened->folder, cleared->canonical, reopened->item, home_, announce);
        if (!landed) {
            record.message = problem_ ? notMoved(*problem_) : explainLanding(landed.error(), cleared->canonical);
            return;
        }
        record.outcome = Outcome::trashed;
        record.trashedPath = landed->path;
        record.trashedDeletionDate = landed->deletionDate;
        if (const auto item = Files::status(*record.trashedPath)) noteIdentity(record, *item);
    }

    void noteIdentity(CleanupRecord& record, const FileStatus& item) {
        record.trashedDevice = static_cast<std::int64_t>(item.device);
        record.trashedInode = item.inode;
        record.trashedCreated = item.createdNanoseconds;
        record.trashedChanged = item.changedNanoseconds;
        record.trashedModified = item.modifiedNanoseconds;
        if (item.isRegular()) record.trashedFileSize = item.size;

        // The volume is the one of the Trash folder that holds the item, asked of that folder: the item may be a
        // link to another disk, and a move that failed on the way (into the home's Trash, from another disk) says
        // nothing about where the item went instead.
        std::string folder(Path::parent(*record.trashedPath));
        const auto [volume, isNew] = volumes_.try_emplace(std::move(folder));
        if (isNew) volume->second = volumeOf(volume->first);
        record.trashedVolume = volume->second.identity;
        record.trashedFileSystem = volume->second.fileSystem;
    }

    struct Volume {
        std::optional<std::string> identity;
        std::optional<std::string> fileSystem; ///< Where it has no identity.
    };

    static Volume volumeOf(const std::string& trashFolder) {
        if (auto identity = Volumes::identity(trashFolder)) return {.identity = std::move(identity)};
        const auto folder = NoFollow::openFolder(trashFolder);
        const auto place = folder ? Volumes::placeOf(*folder) : std::nullopt;
        return {.fileSystem = place ? std::optional(place->fileSystem) : std::nullopt};
    }

    void append(std::vector<CleanupRecord> more) { std::ranges::move(more, std::back_inserter(records_)); }

    void report(const std::string& current) const {
        if (handlers_.progress) handlers_.progress(done_, total_, current);
    }

    const Sizes& sizes_;
    const Safety::ContentsCheck& contents_;
    const Handlers& handlers_;
    const std::string home_;

    int total_ = 0;
    int done_ = 0;
    bool hasBegun_ = false;
    std::optional<HistoryProblem> problem_;
    std::vector<CleanupRecord> records_;
    std::map<std::string, Volume, std::less<>> volumes_;
};

/// The items that empty the Trash first, so that no run deletes what it moved itself.
template <class Items>
std::vector<const CleanupItem*> executionOrder(const Items& items) {
    std::vector<const CleanupItem*> order;
    order.reserve(items.size());
    for (const CleanupItem& item : items)
        order.push_back(&item);
    std::ranges::stable_partition(
        order, &CleanupItem::emptiesTrash, [](const CleanupItem* item) -> const auto& { return *item; });
    return order;
}

template <class Items>
CleanupSession runAll(const Items& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                      const std::string& home, const Handlers& handlers) {
    auto records = Run(sizes, contents, home, handlers).perform(executionOrder(items));
    return {.date = Dates::now(), .records = std::move(records)};
}

template <class Items>
CleanupSession simulateAll(const Items& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                           const std::string& home) {
    std::vector<CleanupRecord> records;
    for (const CleanupItem* each : executionOrder(items)) {
        const CleanupItem& item = *each;
        if (item.emptiesTrash()) {
            const auto refusal = refusedEmptying(item, home);
            records.push_back(refusal ? *refusal
                                      : simulateEmptyTrash(item.bytes, item.paths.front(), Files::currentUser()));
            continue;
        }
        for (const std::string& path : item.paths) {
            CleanupRecord& record =
                records.emplace_back(failedRecord(item, path, sizes, preflight(path, contents, home)));
            if (!record.message) record.outcome = Outcome::simulated;
        }
    }
    return {.date = Dates::now(), .records = std::move(records), .isTest = true};
}

} // namespace

CleanupSession run(const std::vector<CleanupItem>& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                   const std::string& home, const Handlers& handlers) {
    return runAll(items, sizes, contents, home, handlers);
}

CleanupSession run(const SharedItems& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                   const std::string& home, const Handlers& handlers) {
    return runAll(items, sizes, contents, home, handlers);
}

CleanupSession simulate(const std::vector<CleanupItem>& items, const Sizes& sizes,
                        const Safety::ContentsCheck& contents, const std::string& home) {
    return simulateAll(items, sizes, contents, home);
}

CleanupSession simulate(const SharedItems& items, const Sizes& sizes, const Safety::ContentsCheck& contents,
                        const std::string& home) {
    return simulateAll(items, sizes, contents, home);
}

std::optional<std::string> preflight(const std::string& path, const Safety::ContentsCheck& contents,
                                     const std::string& home) {
    const auto cleared = clear(path, home, contents);
    if (!cleared) return cleared.error();
    const auto& [canonical, item, holder] = *cleared;
    if (item.isLocked) return explain(NoFollow::Locked{});

    const auto folder = Files::status(std::string(Path::parent(canonical)));
    if (!folder) return explain(folder.error());
    if (folder->isLocked) return "The folder it's in is locked.";
    if (!Trash::mayMoveOut(canonical, item)) {
        return Wording::local("No permission to move it out of its folder. It may belong to macOS or another user — "
                              "try removing it in Finder.");
    }
    const std::uint32_t user = Files::currentUser();
    if ((folder->permissions & stickyBit) && item.owner != user && folder->owner != user) {
        return "Only its owner can move it.";
    }
    if (isOthersInOthers(item, folder->owner)) return othersInOthers;
    return std::nullopt;
}

CleanupRecord failedRecord(const CleanupItem& item, const std::string& path, const Sizes& sizes,
                           std::optional<std::string> message) {
    const auto known = sizes.find(path);
    const std::int64_t otherwise = item.paths.size() == 1 ? item.bytes : 0;
    return {.title = item.title,
            .originalPath = path,
            .bytes = known != sizes.end() ? known->second : otherwise,
            .message = std::move(message)};
}

std::vector<CleanupRecord> notDone(const CleanupItem& item, const Sizes& sizes, const HistoryProblem& because) {
    std::vector<CleanupRecord> records;
    for (const std::string& path : item.paths)
        records.push_back(failedRecord(item, path, sizes, notMoved(because)));
    return records;
}

std::int64_t allocatedSize(const std::string& path) {
    const auto item = Files::status(path);
    if (!item) return 0;
    if (!item->isFolder()) return item->allocated;

    const auto resolved = Files::realPath(path);
    if (!resolved) return 0;
    const auto folder = NoFollow::openFolder(*resolved, {.readable = true});
    if (!folder) return 0;
    std::int64_t total = 0;
    for (const std::string& name : Files::names(*folder).value_or(std::vector<std::string>())) {
        total = saturatedSum(total, NoFollow::allocatedSize(name, *folder, item->device));
    }
    return total;
}

} // namespace Cleaner
