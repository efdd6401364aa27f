#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// For tests: makes the file system of one device look like one that keeps less of its items' identity. Every
/// status read there, and every question about that file system, answers as such a file system would.
struct FileSystemPretence {
    std::uint64_t device = 0;
    std::string type; ///< The kind it claims to be, as `Volumes::kindOf` names it; empty for its own.
    bool keepsCreationTimes = true;
    std::uint64_t mounting = 0; ///< Each value numbers the items afresh, as a new mount of such a disk does.

    /// Replaces the pretence in force; nothing ends it.
    static void set(std::optional<FileSystemPretence> pretence);
    /// The one in force for this device.
    static std::optional<FileSystemPretence> on(std::uint64_t device);
};
