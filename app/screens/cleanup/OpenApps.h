#pragma once

#include "core/cleanup/OpenFiles.h"
#include "platform/system/RunningApps.h"

#include <string>
#include <vector>

/// What stands in the way of a cleanup.
struct OpenApps {
    std::vector<std::string> names;       ///< To be shown.
    std::vector<RunningApplication> apps; ///< Those that can be asked to quit.

    bool operator==(const OpenApps&) const = default;
};

/// The running apps in their order, then by name the other programs that keep a path from being removed.
OpenApps openApps(std::vector<RunningApplication> running, const OpenFiles::ProgramsByPath& programs);
