#pragma once

#include "platform/base/Date.h"
#include "platform/base/Errno.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

/// Other programs as child processes. No shell is involved, and arguments never include the program's own name.
namespace Subprocess {

struct Options {
    /// Without one the program takes as long as it needs.
    std::optional<Seconds> timeout;
    /// Otherwise both streams arrive in `output`, in the order written.
    bool separateErrors = false;
    /// How long a program that overran its time-out has to end before it is killed.
    Seconds grace = 2;
    /// How long a stream may stay open after the program has ended. One that stays open longer reads as empty.
    Seconds readingWait = 5;
    Seconds readingWaitAfterTimeout = 1;
};

struct Result {
    /// The exit status, or the signal that ended the program; -1 when it couldn't start or timed out.
    std::int32_t status = 0;
    std::string output;
    /// Also holds why the program couldn't start.
    std::string errors;
    bool timedOut = false;

    bool operator==(const Result&) const = default;
};

/// Runs the program at `path` without input, and blocks until it has ended or been ended.
Result run(const std::string& path, const std::vector<std::string>& arguments, const Options& options = {});

/// Starts a program that lives on by itself, in `folder` when one is given. A bare name is looked up with `find`.
std::expected<void, Errno> startDetached(const std::string& program, const std::vector<std::string>& arguments,
                                         const std::string& folder = {});

/// The path of an installed program, given by path or by a name in the user's search path.
std::optional<std::string> find(const std::string& program);

} // namespace Subprocess
