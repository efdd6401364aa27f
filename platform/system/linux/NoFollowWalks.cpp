// Measuring and deleting a whole item: the two walks that keep one open folder per level.

#include "platform/system/NoFollow.h"

#include "platform/system/FolderEntries.h"
#include "platform/system/linux/FileCalls.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NoFollow {
namespace {

constexpr std::size_t deepestLevel = 1000;
constexpr int filesBetweenFullChecks = 8;
constexpr rlim_t wantedOpenFiles = 10240;

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = std::min(limit.rlim_max, wantedOpenFiles);
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = wanted;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

/// A bind mount keeps its device number, so the number alone doesn't tell.
bool isOnOtherDisk(const FileStatus& entry, std::uint64_t device) {
    return entry.isMountRoot || (entry.isFolder() && entry.device != device);
}

std::expected<FileDescriptor, Errno> openSubfolder(const FileDescriptor& parent, const std::string& name,
                                                   int access = O_RDONLY) {
    return FileCalls::open(parent.get(), name, access | O_DIRECTORY | O_NOFOLLOW);
}

bool shutsOutOwner(const FileStatus& folder) {
    return (folder.permissions & S_IRWXU) != S_IRWXU;
}

/// Goes through a handle on the folder itself, so that nothing swapped in under its name has its mode changed.
void letOwnerIn(const FileDescriptor& parent, const std::string& name, const FileStatus& measured) {
    const auto handle = openSubfolder(parent, name, O_PATH);
    if (!handle) return;
    const auto status = Files::status(*handle);
    if (!status || status->identity() != measured.identity()) return;
    FileCalls::setPermissions(handle->get(), measured.permissions | S_IRWXU);
}

bool isLocked(const std::string& name, const FileDescriptor& folder) {
    const auto locks = [](const auto& status) { return status && status->isLocked; };
    return locks(Files::status(folder, name)) || locks(Files::status(folder));
}

/// One removal, depth first. Before each deletion it makes sure that the open folders still hang where they did, and
/// that the entry is the one the listing named: once another has taken a listed name, nothing more is deleted.
class Remover {
public:
    Remover(const FileDescriptor& start, std::uint64_t device, std::optional<FileIdentity> expected,
            const Observer& observer)
        : start_(start), device_(device), expected_(expected), observer_(observer) {}

    Removal remove(const std::string& name) {
        removeOrEnterItem(name);
        while (!levels_.empty() && !hasStopped_) {
            Level& top = levels_.back();
            if (top.next < top.entries.size()) {
                removeOrEnterEntry(std::move(top.entries[top.next++]));
            } else if (!droppedMoved(0, levels_.size())) {
                leave();
            }
        }
        return std::move(removal_);
    }

private:
    struct Level {
        FileDescriptor folder;
        std::string name;
        FileIdentity identity;
        std::vector<Files::ListedName> entries;
        std::size_t next = 0;
        bool keeps = false; ///< Something inside has to stay, and so has the folder.
    };

    void removeOrEnterItem(const std::string& name) {
        const auto item = Files::status(start_, name);
        if (!item) return item.error() == ENOENT ? noteMoved() : note(item.error());
        if (expected_ && item->identity() != *expected_) return note(Replaced{});
        if (isOnOtherDisk(*item, device_)) return note(OtherDisk{});

        tell(name);
        if (item->isFolder()) return enter(name, *item);
        const auto again = Files::status(start_, name);
        if (!again || again->identity() != item->identity() || !unlink(name)) noteMoved();
    }

    void removeOrEnterEntry(Files::ListedName listed) {
        const std::string& name = listed.name;
        const auto entry = Files::status(current(), name);
        if (!entry && entry.error() != ENOENT) return note(entry.error());
        if (!entry) return noteVanished(name);
        if (isOnOtherDisk(*entry, device_)) return note(OtherDisk{});
        if (entry->inode != listed.inode) return stopReplaced();
        if (entry->isFolder() && levels_.size() >= deepestLevel) return note(TooDeep{});

        tell(name);
        if (entry->isFolder()) {
            if (!droppedMoved(0, levels_.size())) enter(name, *entry);
        } else if (!droppedMovedBeforeFile()) {
            ++filesSinceFullCheck_;
            // The entry is checked once more at the very moment of its unlink.
            if (!unlink(name, 0, entry->identity())) noteVanished(name);
        }
    }

    void enter(const std::string& name, const FileStatus& measured) {
        auto folder = openSubfolder(current(), name);
        if (!folder && folder.error() == EACCES && shutsOutOwner(measured)) {
            letOwnerIn(current(), name, measured);
            folder = openSubfolder(current(), name);
        }
        if (!folder) return failedToEnter(name, folder.error());

        const auto status = Files::status(*folder);
        if (!status) return note(status.error());
        if (isOnOtherDisk(*status, device_)) return note(OtherDisk{});
        if (status->identity() != measured.identity()) return noteMoved();

        if (shutsOutOwner(*status)) FileCalls::setPermissions(folder->get(), status->permissions | S_IRWXU);
        auto names = Files::listedNames(*folder);
        levels_.push_back({.folder = std::move(*folder), .name = name, .identity = status->identity()});
        if (!names) return note(names.error());
        levels_.back().entries = std::move(*names);
    }

    void failedToEnter(const std::string& name, Errno error) {
        if (error == ENOENT) return noteMoved();
        if (error != ENOTDIR && error != ELOOP) return note(error);
        // A link or a file has taken the folder's place.
        if (levels_.empty() && expected_) return note(Replaced{});
        noteMoved();
        unlink(name);
    }

    void leave() {
        const std::string name = std::move(levels_.back().name);
        const bool keeps = levels_.back().keeps;
        levels_.pop_back();
        if (keeps) return keepCurrent();
        if (!unlink(name, AT_REMOVEDIR)) noteMoved();
    }

    /// Deletes an entry of the current folder, or notes why not. False when it wasn't there.
    bool unlink(const std::string& name, int flags = 0, std::optional<FileIdentity> expected = std::nullopt) {
        const int called = expected ? FileCalls::unlinkIfStill(current().get(), name, *expected, flags)
                                    : FileCalls::unlink(current().get(), name, flags);
        const int code = called == 0 ? 0 : errno;
        if (code == ESTALE && expected) {
            stopReplaced();
            return true;
        }
        if (code == 0) {
            ++removal_.deleted;
        } else if ((code == EPERM || code == EACCES) && isLocked(name, current())) {
            note(Locked{.inside = !levels_.empty()});
        } else if (code == ENOTEMPTY) {
            removal_.moved == Moved::nothing ? note(NotEmpty{}) : keepCurrent();
        } else if (code != ENOENT) {
            note(Errno{code});
        }
        return code != ENOENT;
    }

    /// Checking the whole chain costs a call per level, so between full checks only its two ends are looked at.
    bool droppedMovedBeforeFile() {
        const std::size_t open = levels_.size();
        if (filesSinceFullCheck_ >= filesBetweenFullChecks) return droppedMoved(0, open);
        return droppedMoved(0, 1) || (open > 1 && droppedMoved(open - 1, open));
    }

    /// Lets go of the first of these levels that is no longer under its name, and of all below it.
    bool droppedMoved(std::size_t first, std::size_t end) {
        if (first == 0 && end == levels_.size()) filesSinceFullCheck_ = 0;
        for (std::size_t index = first; index < end; ++index) {
            const auto found = Files::status(index == 0 ? start_ : levels_[index - 1].folder, levels_[index].name);
            if (found && found->identity() == levels_[index].identity) continue;
            levels_.resize(index);
            noteMoved();
            return true;
        }
        return false;
    }

    const FileDescriptor& current() const { return levels_.empty() ? start_ : levels_.back().folder; }

    void keepCurrent() {
        if (!levels_.empty()) levels_.back().keeps = true;
    }

    void note(Error error) {
        keepCurrent();
        if (isErrno(error, EMFILE) || isErrno(error, ENFILE)) error = TooDeep{};
        if (!removal_.error) removal_.error = std::move(error);
    }

    /// Something else has been put in place of an entry inside, so the rest of the item stays as it is.
    void stopReplaced() {
        removal_.moved = std::max(removal_.moved, Moved::inside);
        removal_.wasReplacedInside = true;
        hasStopped_ = true;
    }

    /// An entry of the current folder went away. While no level is open, that entry is the item itself.
    void noteMoved() { removal_.moved = std::max(removal_.moved, levels_.empty() ? Moved::item : Moved::inside); }

    void noteVanished(const std::string& name) {
        if (!isCompanion(name)) noteMoved();
    }

    void tell(const std::string& name) const {
        if (!observer_) return;
        std::string path;
        for (const Level& level : levels_)
            path += level.name + '/';
        observer_(path + name);
    }

    const FileDescriptor& start_;
    const std::uint64_t device_;
    const std::optional<FileIdentity> expected_;
    const Observer& observer_;

    std::vector<Level> levels_;
    int filesSinceFullCheck_ = 0;
    bool hasStopped_ = false;
    Removal removal_;
};

} // namespace

Removal removeItem(const std::string& name, const FileDescriptor& folder, std::uint64_t device,
                   std::optional<FileIdentity> expected, const Observer& observer) {
    raiseOpenFileLimit();
    return Remover(folder, device, expected, observer).remove(name);
}

std::int64_t allocatedSize(const std::string& name, const FileDescriptor& folder, std::uint64_t device) {
    raiseOpenFileLimit();
    const auto item = Files::status(folder, name);
    if (!item || (item->isFolder() && isOnOtherDisk(*item, device))) return 0;

    struct Level {
        FileDescriptor folder;
        std::vector<std::string> remaining;
    };
    std::vector<Level> levels;
    std::int64_t total = 0;
    const auto count = [&](const FileDescriptor& parent, const std::string& entry, const FileStatus& status) {
        total += status.allocated;
        if (!status.isFolder() || isOnOtherDisk(status, device) || levels.size() >= deepestLevel) return;
        auto opened = openSubfolder(parent, entry);
        if (!opened) return;
        if (auto names = Files::names(*opened)) levels.push_back({std::move(*opened), std::move(*names)});
    };

    count(folder, name, *item);
    while (!levels.empty()) {
        Level& top = levels.back();
        if (top.remaining.empty()) {
            levels.pop_back();
            continue;
        }
        const std::string entry = std::move(top.remaining.back());
        top.remaining.pop_back();
        if (const auto status = Files::status(top.folder, entry)) count(top.folder, entry, *status);
    }
    return total;
}

} // namespace NoFollow
