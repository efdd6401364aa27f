#pragma once

#include "platform/base/Errno.h"

#include <string>

/// Why loading or saving the History, or writing the cleanup journal, failed.
struct HistoryProblem {
    std::string reason; ///< A lower-case clause that completes `message()`.

    static HistoryProblem from(Errno error);

    std::string message() const { return "History couldn't be saved: " + reason + "."; }

    bool operator==(const HistoryProblem&) const = default;
};
