#pragma once

#include "core/processes/ProcessMemory.h"
#include "platform/base/Task.h"

#include <functional>
#include <stop_token>
#include <vector>

/// Waiting for processes to end, without blocking.
namespace ProcessList {

using IsRunning = std::function<bool(const ProcessMemory&)>;

/// Looks twice a second, and returns the processes that still run when the time is up.
Task<std::vector<ProcessMemory>> waitUntilEnded(Scheduler& scheduler, std::vector<ProcessMemory> processes,
                                                Seconds timeout, IsRunning isRunning);

/// Looks every so often, until none runs or a stop is requested.
Task<> untilEnded(Scheduler& scheduler, std::vector<ProcessMemory> processes, Seconds every, IsRunning isRunning,
                  std::stop_token stop = {});

} // namespace ProcessList
