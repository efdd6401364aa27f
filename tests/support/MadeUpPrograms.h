#pragma once

#include "core/processes/MemoryConsumer.h"
#include "platform/base/Path.h"

inline constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;

/// A process without a terminal that was started by its path, without arguments, in /srv.
inline ProcessMemory madeUpProcess(Pid pid, const std::string& path, std::uint64_t footprint = 0, Pid parent = 1) {
    return {.pid = pid,
            .name = std::string(Path::lastComponent(path)),
            .path = path,
            .footprint = footprint,
            .startStamp = 1'700'000'000'000'000 + static_cast<std::uint64_t>(pid),
            .parentPID = parent,
            .arguments = {path},
            .argumentsComplete = true,
            .workingDirectory = "/srv",
            .execPath = path};
}

/// The program that consists of this one process, which must not be the system's.
inline MemoryConsumer programOf(const ProcessMemory& process) {
    return MemoryConsumer::group({process}, {}, {}, 0).at(0);
}
