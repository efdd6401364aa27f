#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

/// The one seam between the file services and the kernel: every call by which they change a file system, and the
/// status reads by which they tell one item from another, go through the file system in force. The program runs on
/// the system's own. A test may put a wrapper of its own in its place, as a file system that shows each change
/// before it is made, stops at one, forgets what was never synced, or keeps less of its items' identity.
///
/// Each call answers as the system call it stands for: -1 and `errno` on failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(int folder, const char* path, int flags, mode_t permissions);
    virtual ssize_t write(int file, const void* bytes, std::size_t count);
    virtual int sync(int file, bool dataOnly);
    virtual int rename(int folder, const char* name, int newFolder, const char* newName, unsigned flags);
    virtual int unlink(int folder, const char* name, int flags);
    /// `unlinkat` only while the name is still that of this item, as the file system in force tells its status at
    /// the last moment before; else fails with ESTALE.
    virtual int unlinkIfStill(int folder, const char* name, int flags, std::uint64_t device, std::uint64_t inode);
    virtual int makeFolder(int folder, const char* name, mode_t permissions);
    /// A named pipe, as `mkfifoat`.
    virtual int makePipe(int folder, const char* name, mode_t permissions);
    virtual int link(int folder, const char* name, int newFolder, const char* newName);
    virtual int setTimes(int file, const timespec times[2]);
    virtual int setPermissions(int file, mode_t permissions);
    virtual int allocate(int file, int mode, off_t offset, off_t length);
    virtual int status(int folder, const char* path, int flags, unsigned mask, struct statx* raw);
    /// The magic number that `fstatfs` tells of the file system that holds an open file, as the 32 bits it is.
    virtual int typeOf(int file, std::uint32_t& magic);

    /// The one in force.
    static FileSystem& current();
    /// Puts another in force, and gives back the one it replaces. For tests, while no other thread uses files.
    static FileSystem& use(FileSystem& replacement);
};
