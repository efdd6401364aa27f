#pragma once

#include "core/cleanup/CleanupSession.h"
#include "core/cleanup/HistoryProblem.h"
#include "core/cleanup/TrashStep.h"

#include <optional>

/// Where `Journaled` writes what a cleanup, a put-back or a deletion is about to do and has done, each line before
/// the act it announces. Nothing means that the line is on the disk; a problem stops the act. The History's store
/// keeps the real journals.
class Journal {
public:
    virtual ~Journal() = default;

    /// Starts the journal for a cleanup.
    [[nodiscard]] virtual std::optional<HistoryProblem> beginJournal(const CleanupSession& session) = 0;
    /// Appends a record of the cleanup.
    [[nodiscard]] virtual std::optional<HistoryProblem> journal(const CleanupRecord& record) = 0;
    /// Names the place an item is about to be moved to, before its info file is written there.
    [[nodiscard]] virtual std::optional<HistoryProblem> journalLanding(const CleanupRecord& record) = 0;
    /// Appends a step of a put-back or a deletion.
    [[nodiscard]] virtual std::optional<HistoryProblem> journalStep(const TrashStep& step) = 0;

protected:
    Journal() = default;
    Journal(const Journal&) = default;
    Journal& operator=(const Journal&) = default;
};
