#pragma once

#include "core/cleanup/CleanupSession.h"
#include "core/cleanup/HistoryProblem.h"
#include "core/cleanup/Journal.h"
#include "core/cleanup/TrashStep.h"
#include "core/text/UserHome.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Owns the History file and, beside it, the journal of the running cleanup ("Cleanup in progress.jsonl") and that
/// of put-backs and deletions ("Trash in progress.jsonl"). A save never leaves half a file, and a History that
/// can't be read is set aside, never written over.
///
/// Every operation may be called from any thread; they are carried out one at a time, in the order of the calls.
/// Destroying the store waits for the saves that are queued.
class HistoryStore final : public Journal {
public:
    using Completion = std::function<void(std::optional<HistoryProblem>)>;

    /// Touches nothing on disk. The History is that of the home's cleanups, and recovery finds their items as that
    /// home's. Without a path, the file is "History.json" in the home's data folder.
    explicit HistoryStore(UserHome home, std::optional<std::string> path = std::nullopt);
    ~HistoryStore() override;

    /// The History file.
    const std::string& path() const;

    /// Reads the History and completes it from a journal that was left behind.
    std::vector<CleanupSession> load();

    /// Where the last load put a History, or else a journal, that it couldn't wholly read.
    const std::optional<std::string>& keptAside() const;
    /// The sessions that the last load took from a journal without an end line.
    const std::vector<CleanupSession>& cutShort() const;
    /// Whether the last load left a journal for a disk that was away: a load that finds the disk settles it.
    bool waitsForADisk() const;
    /// What kept the last load from reading the journal or from writing the completed History.
    const std::optional<HistoryProblem>& loadProblem() const;

    /// Writes the History and waits for it. Nothing means that it is on the disk.
    [[nodiscard]] std::optional<HistoryProblem> save(const std::vector<CleanupSession>& sessions);

    /// Queues a save and returns at once; `completion` is called on the store's own thread.
    /// `endingJournal` first ends the running cleanup's journal. A journal is removed once all it holds is saved,
    /// and with `retiringJournal` whatever it holds, unless a cleanup is running.
    void saveInBackground(std::vector<CleanupSession> sessions, bool endingJournal, bool retiringJournal,
                          Completion completion = {});

    /// Waits for everything queued before.
    void flush();

    /// Starts the journal for a cleanup. Nothing means that it is open.
    [[nodiscard]] std::optional<HistoryProblem> beginJournal(const CleanupSession& session) override;

    /// Appends a record to the journal. Nothing means that it is on the disk.
    [[nodiscard]] std::optional<HistoryProblem> journal(const CleanupRecord& record) override;

    /// Names in the journal the place an item is about to be moved to, before its info file is written there.
    [[nodiscard]] std::optional<HistoryProblem> journalLanding(const CleanupRecord& record) override;

    /// Appends a step of a put-back or a deletion to their journal. Nothing means that it is on the disk. That
    /// journal is removed once the History holds what every operation in it came to.
    [[nodiscard]] std::optional<HistoryProblem> journalStep(const TrashStep& step) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};
