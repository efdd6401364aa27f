#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A mounted volume.
struct VolumeInfo {
    std::string name;
    std::string mountPath; ///< Also its identity in a list.
    bool isStartup = false;
    bool isInternal = false;
    bool isEjectable = false;
    std::string format;
    std::int64_t capacity = 0;
    std::int64_t available = 0;
    std::int64_t availableForImportantUsage = 0; ///< Includes what the system would purge.

    std::int64_t used() const { return std::max<std::int64_t>(capacity - available, 0); }
    std::int64_t purgeable() const { return std::max<std::int64_t>(availableForImportantUsage - available, 0); }
    /// The space of this volume alone where several share a container. Asks the file system.
    std::int64_t ownUsed() const;

    /// The local volumes offered for scanning: the startup volume, then the others by name.
    static std::vector<VolumeInfo> mounted();
    static std::optional<VolumeInfo> containing(const std::string& path);

    bool operator==(const VolumeInfo&) const = default;
};

/// The file system's own figures for one mount.
struct StatFS {
    std::int64_t capacity = 0;
    std::int64_t available = 0;
    std::int64_t volumeUsed = 0;
    std::string device;

    static std::optional<StatFS> read(const std::string& path);

    /// "/dev/disk3s1s1" lies in the container "disk3" and is (a snapshot of) the volume "disk3s1".
    /// A device named in any other way is its own container and volume.
    static std::string containerID(std::string_view device);
    static std::string volumeID(std::string_view device);
};
