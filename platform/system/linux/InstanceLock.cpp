#include "platform/system/InstanceLock.h"

#include "platform/base/Path.h"
#include "platform/system/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

std::optional<InstanceLock> InstanceLock::acquire(const std::string& folder) {
    (void)Files::makeFolders(folder);
    InstanceLock instance;
    const std::string path = Path::append(folder, ".instance-lock");
    instance.lock_ = FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (instance.lock_ && ::flock(instance.lock_.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return std::nullopt;

    ::mkfifo(doorPath(folder).c_str(), 0600);
    instance.door_ = openDoor(folder);
    return instance;
}

void InstanceLock::knock(const std::string& folder) {
    if (const FileDescriptor door = openDoor(folder)) (void)Files::writeAll(door, "!");
}

bool InstanceLock::takeKnocks() {
    char knocks[256];
    return door_ && ::read(door_.get(), knocks, sizeof knocks) > 0;
}
