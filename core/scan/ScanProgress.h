#pragma once

#include "platform/base/Date.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A child of the scanned root, and the bytes counted under it so far.
struct TopLevelEntry {
    std::uint32_t id = 0; ///< Its node.
    std::string name;
    std::int64_t bytes = 0;

    bool operator==(const TopLevelEntry&) const = default;
};

struct ScanProgress {
    std::int64_t items = 0;
    std::int64_t folders = 0;
    std::int64_t bytes = 0;
    std::int64_t unreadableFolders = 0;
    std::string currentPath;
    std::optional<std::int64_t> estimatedItems;
    Seconds elapsed = 0;
    std::vector<TopLevelEntry> topLevel; ///< The eight largest, largest first.

    /// How far the scan has come, when there is an estimate. Never above 0.99.
    std::optional<double> fraction() const {
        if (estimatedItems.value_or(0) < 1) return std::nullopt;
        return std::min(static_cast<double>(items) / static_cast<double>(*estimatedItems), 0.99);
    }

    bool operator==(const ScanProgress&) const = default;
};
