// The tests' file system: a wrapper of the system's own that shows each change before it is made, pretends to be a
// file system that keeps less, and keeps what a power cut would take back.

#include "platform/system/FileSystem.h"
#include "tests/support/FileSteps.h"
#include "tests/support/FileSystemPretence.h"

#include <atomic>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using FileSteps::Kind;

/// A change to a folder's entries, and what undoes it.
struct Change {
    enum class What { made, madeFolder, renamed, exchanged, removed, removedFolder, linked };
    What what = What::made;
    std::string path;
    std::string newPath;
    std::string keptAside; ///< What the change removed, under another name.
};

constexpr std::uint32_t magicOf(std::string_view type) {
    return type == "msdos" ? 0x4d44 : type == "exfat" ? 0x2011BAB0 : type == "ntfs" ? 0x5346544e : 0x65735546;
}

class TestFileSystem final : public FileSystem {
public:
    explicit TestFileSystem(FileSystem& inner) : inner_(inner) {}

    static TestFileSystem& installed() {
        static TestFileSystem* const made = [] {
            auto* system = new TestFileSystem(FileSystem::current());
            FileSystem::use(*system);
            return system;
        }();
        return *made;
    }

    FileSteps::Watcher watcher;
    std::atomic<bool> isPretending = false;
    std::mutex pretenceLock;
    std::optional<FileSystemPretence> pretence;
    std::optional<std::string> aside;
    std::vector<Change> unsynced;

    int open(int folder, const char* path, int flags, mode_t permissions) override {
        const bool creates = flags & O_CREAT;
        if (creates) show({.kind = Kind::create, .folder = folder, .name = path});
        const bool isNew = creates && aside && !exists(folder, path);
        const int opened = inner_.open(folder, path, flags, permissions);
        if (opened >= 0 && isNew) note({.what = Change::What::made, .path = FileSteps::pathOf(folder, path)});
        return opened;
    }

    ssize_t write(int file, const void* bytes, std::size_t count) override {
        show({.kind = Kind::write, .folder = file});
        return inner_.write(file, bytes, count);
    }

    int sync(int file, bool dataOnly) override {
        show({.kind = Kind::sync, .folder = file});
        const int synced = inner_.sync(file, dataOnly);
        // A journaling file system commits every change to the entries with the sync that returns.
        if (synced == 0) {
            const std::scoped_lock held(unsyncedLock_);
            unsynced.clear();
        }
        return synced;
    }

    int rename(int folder, const char* name, int newFolder, const char* newName, unsigned flags) override {
        show({.kind = Kind::rename, .folder = folder, .name = name, .newFolder = newFolder, .newName = newName});
        Change change{.what = flags & RENAME_EXCHANGE ? Change::What::exchanged : Change::What::renamed};
        if (aside) {
            change.path = FileSteps::pathOf(folder, name);
            change.newPath = FileSteps::pathOf(newFolder, newName);
            if (!(flags & (RENAME_EXCHANGE | RENAME_NOREPLACE))) change.keptAside = keepAside(newFolder, newName);
        }
        const int renamed = inner_.rename(folder, name, newFolder, newName, flags);
        if (aside && renamed == 0) {
            note(std::move(change));
        } else if (aside) {
            dropKept(change.keptAside);
        }
        return renamed;
    }

    int unlink(int folder, const char* name, int flags) override {
        show({.kind = Kind::unlink, .folder = folder, .name = name});
        return removing(folder, name, flags, [&] { return inner_.unlink(folder, name, flags); });
    }

    int unlinkIfStill(int folder, const char* name, int flags, std::uint64_t device, std::uint64_t inode) override {
        show({.kind = Kind::unlink, .folder = folder, .name = name});
        return removing(folder, name, flags, [&] { return inner_.unlinkIfStill(folder, name, flags, device, inode); });
    }

    int makeFolder(int folder, const char* name, mode_t permissions) override {
        show({.kind = Kind::makeFolder, .folder = folder, .name = name});
        const int made = inner_.makeFolder(folder, name, permissions);
        if (aside && made == 0) note({.what = Change::What::madeFolder, .path = FileSteps::pathOf(folder, name)});
        return made;
    }

    int makePipe(int folder, const char* name, mode_t permissions) override {
        show({.kind = Kind::create, .folder = folder, .name = name});
        const int made = inner_.makePipe(folder, name, permissions);
        if (aside && made == 0) note({.what = Change::What::made, .path = FileSteps::pathOf(folder, name)});
        return made;
    }

    int link(int folder, const char* name, int newFolder, const char* newName) override {
        show({.kind = Kind::link, .folder = folder, .name = name, .newFolder = newFolder, .newName = newName});
        const int linked = inner_.link(folder, name, newFolder, newName);
        if (aside && linked == 0) note({.what = Change::What::linked, .path = FileSteps::pathOf(newFolder, newName)});
        return linked;
    }

    int setTimes(int file, const timespec times[2]) override {
        show({.kind = Kind::attributes, .folder = file});
        return inner_.setTimes(file, times);
    }

    int setPermissions(int file, mode_t permissions) override {
        show({.kind = Kind::attributes, .folder = file});
        return inner_.setPermissions(file, permissions);
    }

    int allocate(int file, int mode, off_t offset, off_t length) override {
        show({.kind = Kind::attributes, .folder = file});
        return inner_.allocate(file, mode, offset, length);
    }

    int status(int folder, const char* path, int flags, unsigned mask, struct statx* raw) override {
        const int found = inner_.status(folder, path, flags, mask, raw);
        if (found == 0 && aside) {
            // What is kept aside for a power cut counts none of the links it adds.
            const std::scoped_lock held(unsyncedLock_);
            const auto kept = keptLinks_.find({makedev(raw->stx_dev_major, raw->stx_dev_minor), raw->stx_ino});
            if (kept != keptLinks_.end()) raw->stx_nlink = kept->second < 0 ? 0 : raw->stx_nlink - kept->second;
        }
        if (found != 0 || !isPretending.load(std::memory_order_relaxed)) return found;
        const auto pretended = pretenceOn(makedev(raw->stx_dev_major, raw->stx_dev_minor));
        if (!pretended) return found;
        if (!pretended->keepsCreationTimes) raw->stx_mask &= ~STATX_BTIME;
        raw->stx_ino += pretended->mounting << 40;
        return found;
    }

    int typeOf(int file, std::uint32_t& type) override {
        if (isPretending.load(std::memory_order_relaxed)) {
            struct statx raw;
            if (inner_.status(file, "", AT_EMPTY_PATH, STATX_INO, &raw) == 0) {
                const auto pretended = pretenceOn(makedev(raw.stx_dev_major, raw.stx_dev_minor));
                if (pretended && !pretended->type.empty()) {
                    type = magicOf(pretended->type);
                    return 0;
                }
            }
        }
        return inner_.typeOf(file, type);
    }

    void forgetUnsynced() {
        const std::scoped_lock held(unsyncedLock_);
        for (auto change = unsynced.rbegin(); change != unsynced.rend(); ++change)
            undo(*change);
        unsynced.clear();
    }

private:
    void note(Change change) {
        const std::scoped_lock held(unsyncedLock_);
        unsynced.push_back(std::move(change));
    }

    void show(const FileSteps::Step& step) const {
        if (watcher) watcher(step);
    }

    bool exists(int folder, const char* path) {
        struct statx raw;
        return inner_.status(folder, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &raw) == 0;
    }

    using Identity = std::pair<dev_t, std::uint64_t>;

    std::optional<Identity> identityOf(int folder, const char* name) {
        struct statx raw;
        if (inner_.status(folder, name, AT_SYMLINK_NOFOLLOW, STATX_INO, &raw) != 0) return std::nullopt;
        return Identity{makedev(raw.stx_dev_major, raw.stx_dev_minor), raw.stx_ino};
    }

    /// Another name for a file that a change is about to remove, so that a power cut can give it back.
    std::string keepAside(int folder, const char* name) {
        const auto identity = identityOf(folder, name);
        const std::string kept = *aside + "/" + std::to_string(++keptCount_);
        if (!identity || ::linkat(folder, name, AT_FDCWD, kept.c_str(), 0) != 0) return {};
        const std::scoped_lock held(unsyncedLock_);
        ++keptLinks_[*identity];
        return kept;
    }

    void dropKept(const std::string& kept) {
        if (kept.empty()) return;
        if (const auto identity = identityOf(AT_FDCWD, kept.c_str())) {
            const std::scoped_lock held(unsyncedLock_);
            if (--keptLinks_[*identity] == 0) keptLinks_.erase(*identity);
        }
        ::unlink(kept.c_str());
    }

    static bool isEmptyFolder(int folder, const char* name) {
        const int opened = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened < 0) return false;
        DIR* entries = ::fdopendir(opened);
        if (!entries) {
            ::close(opened);
            return false;
        }
        bool isEmpty = true;
        while (const dirent* entry = ::readdir(entries)) {
            const std::string_view entryName = entry->d_name;
            if (entryName != "." && entryName != "..") isEmpty = false;
        }
        ::closedir(entries);
        return isEmpty;
    }

    /// A folder is removed by taking it aside whole, so that a power cut gives back the very folder, as a file system
    /// that never wrote its removal would. Until then it answers as removed.
    int removeFolderAside(int folder, const char* name, Change& change) {
        const auto identity = identityOf(folder, name);
        if (!identity) return -1;
        struct statx raw;
        if (inner_.status(folder, name, AT_SYMLINK_NOFOLLOW, STATX_MODE, &raw) != 0) return -1;
        if (!S_ISDIR(raw.stx_mode)) {
            errno = ENOTDIR;
            return -1;
        }
        if (!isEmptyFolder(folder, name)) {
            errno = ENOTEMPTY;
            return -1;
        }
        change.keptAside = *aside + "/" + std::to_string(++keptCount_);
        if (::renameat(folder, name, AT_FDCWD, change.keptAside.c_str()) != 0) return -1;
        const std::scoped_lock held(unsyncedLock_);
        keptLinks_[*identity] = -1;
        return 0;
    }

    int removing(int folder, const char* name, int flags, const std::function<int()>& remove) {
        if (!aside) return remove();
        Change change{.what = flags & AT_REMOVEDIR ? Change::What::removedFolder : Change::What::removed,
                      .path = FileSteps::pathOf(folder, name)};
        if (change.what == Change::What::removedFolder) {
            const int removed = removeFolderAside(folder, name, change);
            if (removed == 0) note(std::move(change));
            return removed;
        }
        change.keptAside = keepAside(folder, name);
        const int removed = remove();
        if (removed == 0) {
            note(std::move(change));
        } else {
            dropKept(change.keptAside);
        }
        return removed;
    }

    static void giveBack(const std::string& kept, const std::string& path) {
        if (kept.empty()) return;
        if (::link(kept.c_str(), path.c_str()) == 0) ::unlink(kept.c_str());
    }

    static void undo(const Change& change) {
        using enum Change::What;
        switch (change.what) {
        case made:
        case linked: ::unlink(change.path.c_str()); break;
        case madeFolder: ::rmdir(change.path.c_str()); break;
        case renamed:
            ::rename(change.newPath.c_str(), change.path.c_str());
            giveBack(change.keptAside, change.newPath);
            break;
        case exchanged:
            ::renameat2(AT_FDCWD, change.path.c_str(), AT_FDCWD, change.newPath.c_str(), RENAME_EXCHANGE);
            break;
        case removed: giveBack(change.keptAside, change.path); break;
        case removedFolder: ::rename(change.keptAside.c_str(), change.path.c_str()); break;
        }
    }

    std::optional<FileSystemPretence> pretenceOn(std::uint64_t device) {
        const std::scoped_lock held(pretenceLock);
        if (!pretence || pretence->device != device) return std::nullopt;
        return pretence;
    }

    FileSystem& inner_;
    std::mutex unsyncedLock_; ///< The History's queue writes its journals on a thread of its own.
    std::atomic<int> keptCount_ = 0;
    /// The links that the files kept aside have gained; a folder taken aside counts none.
    std::map<Identity, int> keptLinks_;
};

} // namespace

namespace FileSteps {

void watch(Watcher watcher) {
    TestFileSystem::installed().watcher = std::move(watcher);
}

std::string pathOf(int folder, std::string_view name) {
    if (folder == AT_FDCWD || folder < 0) return std::string(name);
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    std::string path = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : link;
    if (!name.empty()) path += "/" + std::string(name);
    return path;
}

void keepUnsynced(const std::string& aside) {
    ::mkdir(aside.c_str(), 0700);
    TestFileSystem::installed().aside = aside;
}

void forgetUnsynced() {
    TestFileSystem::installed().forgetUnsynced();
}

} // namespace FileSteps

void FileSystemPretence::set(std::optional<FileSystemPretence> replacement) {
    TestFileSystem& system = TestFileSystem::installed();
    const std::scoped_lock held(system.pretenceLock);
    system.pretence = std::move(replacement);
    system.isPretending = system.pretence.has_value();
}
