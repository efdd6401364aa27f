#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The kernel's list of this process's mounts.
struct MountTable {
    struct Row {
        std::uint64_t id = 0;
        std::string deviceNumber; ///< "major:minor"
        std::string folder; ///< What of its file system it shows: "/" for all, less for a bind mount or subvolume.
        std::string path;
        std::string type;
        std::string source;

        /// Whether it is backed by a disk of this machine that files can be kept on.
        bool isLocalDisk() const;
        bool sharesDeviceWith(const Row& other) const;
    };

    std::vector<Row> rows;

    static MountTable current();
    static MountTable parse(std::string_view mountinfo);

    /// Undoes the escapes for awkward bytes: "\040" in this table, "\x20" in the names under /dev/disk.
    static std::string unescaped(std::string_view field);

    /// The mount that shows an existing path without links in it.
    std::optional<Row> holding(const std::string& realPath) const;
};
