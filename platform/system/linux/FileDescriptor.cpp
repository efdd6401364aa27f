#include "platform/system/FileDescriptor.h"

#include <cerrno>

#include <unistd.h>

FileDescriptor::~FileDescriptor() {
    if (number_ < 0) return;
    const int error = errno;
    ::close(number_);
    errno = error;
}
