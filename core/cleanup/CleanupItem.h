#pragma once

#include "core/findings/Finding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One thing the user chose to clean.
struct CleanupItem {
    std::string id; ///< The id of the finding it was made from.
    std::string title;
    std::vector<std::string> paths;
    std::int64_t bytes = 0;
    Tier tier = Tier::safe;
    std::string source; ///< The title of the screen it was chosen on.
    CleanupAction action = CleanupAction::moveToTrash;
    std::vector<std::string> bundleIDs;
    std::optional<std::string> iconPath;

    static CleanupItem from(const Finding& finding, std::string source);

    bool emptiesTrash() const { return action == CleanupAction::emptyTrash; }

    /// A copy with other paths and another size.
    CleanupItem keeping(std::vector<std::string> keptPaths, std::int64_t keptBytes) const;

    bool operator==(const CleanupItem&) const = default;
};
