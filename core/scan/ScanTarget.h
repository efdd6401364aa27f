#pragma once

#include "core/scan/VolumeInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What to scan, and the rules that turn any path the user picks into the form a scan uses.
struct ScanTarget {
    enum class Kind { startupDisk, volume, folder };

    Kind kind = Kind::folder;
    std::string name;
    std::string path;
    std::string volumePath; ///< The mount path of the volume that holds `path`.

    static ScanTarget startupDisk();
    static ScanTarget home(const std::string& home);
    static ScanTarget volume(const VolumeInfo& volume);
    /// A chosen folder with its links resolved; the startup disk when that is what was chosen.
    static ScanTarget folder(const std::string& path);

    /// How many items a scan will find, where the file system can tell: never for a folder.
    std::optional<std::int64_t> estimatedItemCount() const;
    /// How many items a scan can find at most, where the file system can tell: for a folder, as many as its volume
    /// holds.
    std::optional<std::int64_t> mostItemCount() const;

    /// The `finderPath` of the path with its links resolved, or of the tidied path when it does not exist.
    static std::string canonicalPath(const std::string& path);
    /// The absolute path without ".", ".." and repeated or trailing "/", by text alone.
    static std::string tidy(std::string_view path);
    /// A path on the data volume as the system shows it; any other path unchanged.
    static std::string finderPath(std::string_view path);

    /// A folder that lies at `dataPath` inside the data volume and is shown at `path`.
    struct Firmlink {
        std::string path;
        std::string dataPath;

        bool operator==(const Firmlink&) const = default;
    };

    /// The table in a file, longest `dataPath` first; a built-in one when the file is of no use.
    static std::vector<Firmlink> readFirmlinks(const std::string& file);
    /// The shown paths of the firmlinks whose data lies inside this folder of the data volume.
    static std::vector<std::string> firmlinksInside(std::string_view path);

    bool operator==(const ScanTarget&) const = default;
};
