#pragma once

#include "core/processes/ProcessList.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

/// The process as a whole reading of the process table shows it.
inline ProcessMemory listed(Pid pid) {
    const auto processes = ProcessList::current();
    const auto found = std::ranges::find(processes, pid, &ProcessMemory::pid);
    if (found == processes.end()) throw std::runtime_error("Process " + std::to_string(pid) + " is not listed.");
    return *found;
}

/// A program of the user's own that sleeps for as many seconds as its argument says.
inline std::string installSleeper(const std::string& name) {
    const std::string path = TemporaryHome::makeFolder("bin") + '/' + name;
    std::filesystem::copy_file("/bin/sleep", path);
    return path;
}
