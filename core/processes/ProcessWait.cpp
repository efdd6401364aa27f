#include "core/processes/ProcessWait.h"

namespace ProcessList {
namespace {

/// Drops the processes that have ended, and tells whether any are left.
bool keepRunning(std::vector<ProcessMemory>& processes, const IsRunning& isRunning) {
    std::erase_if(processes, std::not_fn(isRunning));
    return !processes.empty();
}

} // namespace

Task<std::vector<ProcessMemory>> waitUntilEnded(Scheduler& scheduler, std::vector<ProcessMemory> processes,
                                                Seconds timeout, IsRunning isRunning) {
    constexpr Seconds step = 0.5;
    for (Seconds waited = 0; keepRunning(processes, isRunning) && waited < timeout; waited += step)
        co_await sleep(scheduler, step);
    co_return processes;
}

Task<> untilEnded(Scheduler& scheduler, std::vector<ProcessMemory> processes, Seconds every, IsRunning isRunning,
                  std::stop_token stop) {
    while (keepRunning(processes, isRunning) && !stop.stop_requested())
        co_await sleep(scheduler, every, stop);
}

} // namespace ProcessList
