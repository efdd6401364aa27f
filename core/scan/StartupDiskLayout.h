#pragma once

#include "core/scan/VolumeInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where the startup disk's space went by the file system's own figures, including what no scan can see.
struct StartupDiskLayout {
    struct Part {
        std::string name; ///< Unique within a layout.
        std::string detail;
        std::int64_t bytes = 0;

        bool operator==(const Part&) const = default;
    };

    struct Mount {
        std::string path;
        std::string device;
        std::string name;
        std::int64_t used = 0;
    };

    std::int64_t capacity = 0;
    std::int64_t available = 0;
    std::int64_t purgeable = 0;
    std::int64_t systemVolume = 0;
    std::int64_t dataVolume = 0;
    std::vector<Part> hiddenParts; ///< Largest first.

    std::int64_t used() const { return std::max<std::int64_t>(capacity - available, 0); }
    std::int64_t hiddenTotal() const;

    /// Reads the live figures; nothing when "/" cannot be asked.
    static std::optional<StartupDiskLayout> current();

    /// The layout for given figures. Touches no disk.
    static StartupDiskLayout layout(const StatFS& root, const std::optional<StatFS>& data, std::vector<Mount> mounts,
                                    std::int64_t purgeable);

    /// Name and detail of a hidden system volume such as "VM"; `bytes` is 0.
    static Part describe(std::string_view volume);

    bool operator==(const StartupDiskLayout&) const = default;
};
