#pragma once

#include "platform/system/FileDescriptor.h"

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

/// A descriptor that stands for the process that has this ID now, and becomes readable when it ends.
/// Invalid, with `errno` set, when there is no such process or the kernel has no such descriptors.
inline FileDescriptor openPidfd(pid_t pid) {
    return FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}
