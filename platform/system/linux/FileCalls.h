#pragma once

#include "platform/system/Files.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <sys/vfs.h>

/// The system calls that the file services share.
namespace FileCalls {

inline std::unexpected<Errno> failure(int code = errno) {
    return std::unexpected(Errno{code});
}

/// The path as the kernel takes it. One that holds a zero byte would be cut short there and name something else,
/// so it becomes the empty path, which names nothing.
inline const char* kernelPath(const std::string& path) {
    return path.contains('\0') ? "" : path.c_str();
}

/// Repeats a call that a signal interrupted.
auto retrying(auto call) {
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

FileStatus statusFrom(const struct statx& raw);

/// The file system's magic number. The kernel's numbers are 32 bits wide, but `f_type` is a signed `int` on some
/// 32-bit systems, where those past 2³¹ (CIFS's, SMB2's) come out negative.
inline std::uint32_t fileSystemMagic(const struct statfs& figures) {
    return static_cast<std::uint32_t>(figures.f_type);
}

/// `openat`, always closing on exec.
std::expected<FileDescriptor, Errno> open(int folder, const std::string& path, int flags, mode_t permissions = 0);

/// The same, failing when any component of the path is a link.
std::expected<FileDescriptor, Errno> openWithoutLinks(int folder, const std::string& path, int flags);

/// `renameat` that fails with EEXIST when the new name is taken.
std::expected<void, Errno> renameWithoutReplacing(int folder, const std::string& path, int newFolder,
                                                  const std::string& newPath);

/// Failure is not reported: the change itself has been made, and some file systems can't sync a folder.
void syncFolder(const std::string& path);
void syncFolder(int folder);

/// `fsync`, or `fdatasync` for the data alone, repeated after a signal.
std::expected<void, Errno> sync(int file, bool dataOnly = false);

// The calls that change a file system, and `statx`, go through the file system in force (`FileSystem`).

/// `statx`, repeated after a signal.
int statusAt(int folder, const char* path, int flags, unsigned mask, struct statx& raw);

/// `unlinkat`.
int unlink(int folder, const std::string& name, int flags = 0);

/// `unlinkat` of an entry only while the name is still that item's, checked at the last moment before the call, so
/// that nothing but the system itself stands between the two. Fails with ESTALE when another item has taken the name.
int unlinkIfStill(int folder, const std::string& name, const FileIdentity& item, int flags = 0);

/// `mkdirat`.
int makeFolder(int folder, const std::string& name, mode_t permissions);

/// `renameat2`.
int rename(int folder, const std::string& name, int newFolder, const std::string& newName, unsigned flags = 0);

/// `linkat`, without following.
int link(int folder, const std::string& name, int newFolder, const std::string& newName);

/// `futimens`.
int setTimes(int file, const timespec times[2]);

/// `fchmod`, also of a descriptor opened only as a path.
int setPermissions(int file, mode_t permissions);

/// `fallocate`.
int allocate(int file, int mode, off_t offset, off_t length);

/// `write`, repeated after a signal.
ssize_t write(int file, std::string_view bytes);

} // namespace FileCalls
