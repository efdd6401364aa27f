#pragma once

#include "core/cleanup/CleanupSession.h"
#include "platform/ui/Dialog.h"

#include <functional>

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

    /// `away` tells the records in the Trash whose item another program took out, and the words for where it is;
    /// none of those counts as in the Trash.
    using Away = std::function<std::optional<std::string_view>(const CleanupRecord&)>;
    static SessionSummary of(const CleanupSession& session, const Away& away = {});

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

    /// `away` as for the summary: what another program took out of the Trash is not offered for deletion.
    static SessionResult of(const CleanupSession& session, const SessionSummary::Away& away = {});
};

/// The question before items are deleted from the Trash.
ui::Dialog deleteForGoodDialog(OutcomeTally inTrash, ui::Action deleteThem);
