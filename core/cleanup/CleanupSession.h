#pragma once

#include "core/cleanup/CleanupRecord.h"
#include "core/cleanup/CleanupRecords.h"
#include "platform/base/Date.h"

#include <vector>

/// One cleanup run. The History is a list of these, newest first. Every new session has a new id.
struct CleanupSession {
    Uuid id = Uuid::random();
    Date date = 0;
    CleanupRecords records;    ///< One per path, in the order they were dealt with; copies share them.
    bool isTest = false;       ///< A dry run of test mode.
    bool wasCutShort = false;  ///< Taken from a journal that has no end line.
    int unreadableRecords = 0; ///< How many stored records failed to read; never stored itself.

    // The bytes of the records with one outcome. A sum that leaves the 64-bit range stays at its edge.
    std::int64_t simulatedBytes() const;
    std::int64_t trashedBytes() const;
    std::int64_t deletedBytes() const;

    /// The records that failed or were only partly deleted.
    std::vector<CleanupRecord> failures() const;

    /// The original paths of the records that were trashed or deleted.
    std::vector<std::string> succeededPaths() const;

    bool operator==(const CleanupSession&) const = default;
};
