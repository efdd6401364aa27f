#pragma once

#include "core/cleanup/CleanupSession.h"
#include "platform/ui/Dialog.h"

/// The records of a session that have one outcome.
struct OutcomeTally {
    std::int64_t count = 0;
    std::int64_t bytes = 0;

    bool operator==(const OutcomeTally&) const = default;
};

/// A session without its records: all that its card in the History shows while it is closed.
struct SessionSummary {
    Uuid id;
    Date date = 0;
    bool isTest = false;
    bool wasCutShort = false;
    OutcomeTally inTrash;
    std::string text; ///< "1.2 GB in the Trash · 3 put back · 1 failed"

    static SessionSummary of(const CleanupSession& session);

    bool operator==(const SessionSummary&) const = default;
};

/// What the result sheet says of a session.
struct SessionResult {
    Uuid id;
    bool isTest = false;
    OutcomeTally inTrash;
    std::string title;
    std::string subtitle; ///< May be empty.
    /// What failed, was deleted only in part, or stayed in the Trash because deleting it was refused.
    std::vector<CleanupRecord> problems;
    std::string problemsHeading;

    static SessionResult of(const CleanupSession& session);
};

/// The question before items are deleted from the Trash.
ui::Dialog deleteForGoodDialog(OutcomeTally inTrash, ui::Action deleteThem);
