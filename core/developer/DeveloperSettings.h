#pragma once

#include "platform/base/Date.h"

#include <optional>
#include <string>
#include <vector>

/// The inputs of one developer analysis.
struct DeveloperSettings {
    /// A project whose newest change is older than this many days counts as inactive.
    int inactiveAfterDays = 0;
    /// The moment from which the age of projects and dumps is measured.
    Date now = 0;
    /// The home folder whose tools and projects are looked at; the caller names it.
    std::string home;
    /// Where installed IDEs are looked for. None means /Applications and the home's Applications folder.
    std::optional<std::vector<std::string>> appFolders;

    bool operator==(const DeveloperSettings&) const = default;
};
