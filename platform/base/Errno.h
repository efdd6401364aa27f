#pragma once

#include <cerrno>
#include <string>

/// Why a system call failed. Compare it with the symbols: `error == ENOENT`.
struct Errno {
    int code = 0;

    /// The error of the call that this thread just made.
    static Errno last() { return {errno}; }
    /// The system's English words for it, such as "Permission denied".
    std::string text() const;

    bool operator==(const Errno&) const = default;
    bool operator==(int other) const { return code == other; }
};
