#pragma once

#include "platform/base/Task.h"

#include <string>
#include <vector>

class SnapshotRun;

/// One image, or a short series. It starts from whatever the shots before it left.
struct Shot {
    std::string name; ///< What "--screen" calls it.
    std::function<Task<>(SnapshotRun&)> take;
};

/// The shots that follow once there is something to show, in the order taken.
std::vector<Shot> allShots();
