#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// Makes the file system of one device look like one that keeps less of its items' identity: every status read
/// there, and every question about that file system, answers as such a file system would. A wrapper of the file
/// system in force (`FileSystem`) pretends.
struct FileSystemPretence {
    std::uint64_t device = 0;
    std::string type; ///< The kind it claims to be, as `Volumes::kindOf` names it; empty for its own.
    bool keepsCreationTimes = true;
    std::uint64_t mounting = 0; ///< Each value numbers the items afresh, as a new mount of such a disk does.

    /// Replaces the pretence in force; nothing ends it.
    static void set(std::optional<FileSystemPretence> pretence);
};
