#pragma once

#include "core/cleanup/Cleaner.h"
#include "platform/system/NoFollow.h"

// How the engine words what the link-safe operations report. For the engine's own files.
namespace Cleaner {

std::string explain(const NoFollow::Error& error);

/// What a record says when only part of its item could be deleted.
std::string partlyDeleted(const NoFollow::Error& error);

struct RemovalOutcome {
    CleanupRecord::Outcome outcome = CleanupRecord::Outcome::failed; ///< Else deleted or partlyDeleted.
    std::optional<std::string> message;

    bool operator==(const RemovalOutcome&) const = default;
};

RemovalOutcome outcome(const NoFollow::Removal& removal);

} // namespace Cleaner
