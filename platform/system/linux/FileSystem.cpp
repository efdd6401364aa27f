#include "platform/system/FileSystem.h"
#include "platform/system/linux/FileCalls.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

int FileSystem::open(int folder, const char* path, int flags, mode_t permissions) {
    return ::openat(folder, path, flags, permissions);
}

ssize_t FileSystem::write(int file, const void* bytes, std::size_t count) {
    return ::write(file, bytes, count);
}

int FileSystem::sync(int file, bool dataOnly) {
    return dataOnly ? ::fdatasync(file) : ::fsync(file);
}

int FileSystem::rename(int folder, const char* name, int newFolder, const char* newName, unsigned flags) {
    return ::renameat2(folder, name, newFolder, newName, flags);
}

int FileSystem::unlink(int folder, const char* name, int flags) {
    return ::unlinkat(folder, name, flags);
}

int FileSystem::unlinkIfStill(int folder, const char* name, int flags, std::uint64_t device, std::uint64_t inode) {
    struct statx raw;
    if (current().status(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO, &raw) < 0) return -1;
    if (makedev(raw.stx_dev_major, raw.stx_dev_minor) != device || raw.stx_ino != inode) {
        errno = ESTALE;
        return -1;
    }
    return ::unlinkat(folder, name, flags);
}

int FileSystem::makeFolder(int folder, const char* name, mode_t permissions) {
    return ::mkdirat(folder, name, permissions);
}

int FileSystem::makePipe(int folder, const char* name, mode_t permissions) {
    return ::mkfifoat(folder, name, permissions);
}

int FileSystem::link(int folder, const char* name, int newFolder, const char* newName) {
    return ::linkat(folder, name, newFolder, newName, 0);
}

int FileSystem::setTimes(int file, const timespec times[2]) {
    return ::futimens(file, times);
}

int FileSystem::setPermissions(int file, mode_t permissions) {
    if (::fchmod(file, permissions) == 0) return 0;
    if (errno != EBADF) return -1;
    // A descriptor that stands only for the item's place is changed through its name in the process's table.
    return ::chmod(("/proc/self/fd/" + std::to_string(file)).c_str(), permissions);
}

int FileSystem::allocate(int file, int mode, off_t offset, off_t length) {
    return ::fallocate(file, mode, offset, length);
}

int FileSystem::status(int folder, const char* path, int flags, unsigned mask, struct statx* raw) {
    return ::statx(folder, path, flags, mask, raw);
}

int FileSystem::typeOf(int file, std::uint32_t& magic) {
    struct statfs figures;
    if (::fstatfs(file, &figures) < 0) return -1;
    magic = FileCalls::fileSystemMagic(figures);
    return 0;
}

namespace {

/// Made on first use and never destroyed: a static object's destructor, or a thread still at work, may touch a file
/// as the program exits, after the objects of this file would have gone.
FileSystem& systems() {
    static FileSystem* const own = new FileSystem;
    return *own;
}

/// None while the system's own is in force.
std::atomic<FileSystem*> inForce = nullptr;

} // namespace

FileSystem& FileSystem::current() {
    FileSystem* const replacement = inForce.load(std::memory_order_relaxed);
    return replacement ? *replacement : systems();
}

FileSystem& FileSystem::use(FileSystem& replacement) {
    FileSystem* const replaced = inForce.exchange(&replacement == &systems() ? nullptr : &replacement);
    return replaced ? *replaced : systems();
}
