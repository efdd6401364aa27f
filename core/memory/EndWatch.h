#pragma once

#include "platform/base/Task.h"

/// How the wait for something to end has turned out.
enum class Ending {
    ended,        ///< Within the patience.
    stillRunning, ///< Not within the patience; the watch goes on, and one of the next two follows.
    endedLater,
    gaveUp,
};

/// Waits for something to end by asking once a second. The scheduler must outlive the tasks.
namespace EndWatch {

/// How long anything is watched in all.
inline constexpr Seconds longest = 1800;

/// Whether it ended in time. False also when a stop was requested.
Task<bool> finishes(Scheduler& scheduler, std::function<bool()> hasEnded, Seconds within, std::stop_token stop);

/// Reports once or twice, and no more once a stop was requested.
Task<> run(Scheduler& scheduler, std::function<bool()> hasEnded, Seconds patience, Seconds longest,
           std::function<void(Ending)> report, std::stop_token stop);

} // namespace EndWatch
