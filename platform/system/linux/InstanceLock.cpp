#include "platform/system/InstanceLock.h"

#include "platform/base/Errno.h"
#include "platform/base/Path.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Files.h"

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Tokens are far shorter; a knock must fit in what a pipe writes at once.
constexpr std::size_t longestToken = 1024;

std::string doorPath(const std::string& folder) {
    return Path::append(folder, ".instance-door");
}

/// The door is a FIFO. Open for reading too, it never reports an end to its holder or a broken pipe to a caller.
FileDescriptor openDoor(const std::string& folder) {
    FileDescriptor door(::open(doorPath(folder).c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    return door && ::fstat(door.get(), &status) == 0 && S_ISFIFO(status.st_mode) ? std::move(door) : FileDescriptor();
}

} // namespace

std::string InstanceLock::lockPath(const std::string& folder) {
    return Path::append(folder, ".instance-lock");
}

/// Whatever keeps the lock from being opened or taken fails closed: a process that holds it may still be running, and
/// its journals are not this one's to read.
std::expected<InstanceLock, InstanceLock::Refusal> InstanceLock::acquire(const std::string& folder) {
    const auto refuse = [](std::string reason) { return std::unexpected(Refusal{.reason = std::move(reason)}); };
    (void)Files::makeFolders(folder);
    InstanceLock instance;
    // The folder itself is locked first: its descriptor is this process's for as long as it runs, whatever becomes of
    // the lock file's name. The lock file stays locked too, for a running Sorrelwick that locks only that.
    instance.folder_ = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!instance.folder_) return refuse(Errno{errno}.text());
    if (::flock(instance.folder_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::unexpected(Refusal{.isHeld = true});
        return refuse(Errno{errno}.text());
    }
    // Read-only, so that a lock file that somebody made read-only still locks.
    instance.lock_ = FileDescriptor(FileSystem::current().open(
        AT_FDCWD, lockPath(folder).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!instance.lock_) {
        const int error = errno;
        return refuse(error == ELOOP ? "it is a link" : error == EISDIR ? "it isn't a file" : Errno{error}.text());
    }
    struct stat status {};
    if (::fstat(instance.lock_.get(), &status) != 0) return refuse(Errno{errno}.text());
    if (!S_ISREG(status.st_mode)) return refuse("it isn't a file");
    if (::flock(instance.lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::unexpected(Refusal{.isHeld = true});
        return refuse(Errno{errno}.text());
    }

    FileSystem::current().makePipe(AT_FDCWD, doorPath(folder).c_str(), 0600);
    instance.door_ = openDoor(folder);
    return instance;
}

/// A knock is one line, written at once, so that knocks never mix: the token is printable and short.
void InstanceLock::knock(const std::string& folder, std::string_view activationToken) {
    const bool isSafe = activationToken.size() < longestToken &&
                        std::ranges::all_of(activationToken, [](char c) { return c > ' ' && c < 0x7f; });
    const std::string line = "!" + std::string(isSafe ? activationToken : "") + "\n";
    if (const FileDescriptor door = openDoor(folder)) (void)Files::writeAll(door, line);
}

std::optional<std::string> InstanceLock::takeKnocks() {
    std::string knocks;
    char buffer[PIPE_BUF];
    while (door_) {
        const ssize_t count = ::read(door_.get(), buffer, sizeof buffer);
        if (count <= 0) break;
        knocks.append(buffer, static_cast<std::size_t>(count));
    }
    if (knocks.empty()) return std::nullopt;
    std::string_view last = knocks;
    if (last.ends_with('\n')) last.remove_suffix(1);
    if (const std::size_t newline = last.rfind('\n'); newline != last.npos) last.remove_prefix(newline + 1);
    // An earlier version knocked with a lone "!", and without a line's end.
    if (last.find_first_not_of('!') == last.npos) return "";
    return std::string(last.substr(1));
}
