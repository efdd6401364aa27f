#include "core/cleanup/HistoryStore.h"

#include "core/cleanup/CleanupJournal.h"
#include "core/cleanup/CleanupJson.h"
#include "core/cleanup/TrashJournal.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/SerialQueue.h"
#include "platform/system/UserFolders.h"

namespace {

using Sessions = std::vector<CleanupSession>;
using Problem = std::optional<HistoryProblem>;

/// The History and its journals are read whole. A record takes about 500 bytes, so this holds half a million of
/// them, far more than years of cleanups make; what is larger is no History of ours, and is set aside unread.
constexpr std::size_t largestFile = std::size_t{256} << 20;

const HistoryProblem keptInPlace{"the saved History couldn't be read, so it isn't written over"};
const HistoryProblem unreadableJournal{"the record of a cleanup that was cut short couldn't be read"};

std::expected<std::string, Errno> copyAside(const std::string& path, std::string_view bytes) {
    std::string aside = Files::asidePath(path, Dates::now());
    if (const auto written = Files::replace(aside, bytes); !written) return std::unexpected(written.error());
    return aside;
}

} // namespace

/// Everything here is touched only in the queue's turn.
struct HistoryStore::State {
    State(UserHome owner, std::string historyPath)
        : home(std::move(owner)), path(std::move(historyPath)),
          journal(Path::append(Path::parent(path), "Cleanup in progress.jsonl")),
          trashJournal(Path::append(Path::parent(path), "Trash in progress.jsonl")) {}

    const UserHome home;
    const std::string path;
    CleanupJournal journal;
    TrashJournal trashJournal;
    std::optional<std::string> keptAside;
    Sessions cutShort;
    Problem loadProblem;
    /// The History could be neither read nor set aside.
    bool mustNotBeWritten = false;
    /// The cleanup's journal names an item moved to the Trash of a disk that is away, whose record it may still add.
    bool landingsWait = false;
    bool trashStepsWait = false;
    /// Last, so that it finishes its work while the rest still exists.
    SerialQueue queue;

    Sessions load() {
        keptAside.reset();
        cutShort.clear();
        loadProblem.reset();
        mustNotBeWritten = false;

        Sessions history = readHistory();
        completeFromJournal(history);
        completeFromTrashJournal(history);
        return history;
    }

    Problem save(const Sessions& sessions) {
        if (auto problem = writeHistory(sessions)) return problem;
        if (!journal.running() && !landingsWait && isJournalSavedIn(sessions)) AppendFile::remove(journal.path);
        if (isTrashJournalSavedIn(sessions)) retireTrashJournal();
        return std::nullopt;
    }

private:
    Sessions readHistory() {
        const auto bytes = Files::read(path, largestFile);
        if (!bytes && bytes.error() == ENOENT) return {};

        auto list = bytes ? CleanupJson::readHistory(*bytes) : std::nullopt;
        if (!list) {
            noteAside(Files::setAside(path, Dates::now()));
            return {};
        }
        if (list->skipped > 0 || sumOf(list->items, &CleanupSession::unreadableRecords) > 0) {
            noteAside(copyAside(path, *bytes));
        }
        return std::move(list->items);
    }

    /// A History that stays where it is, unread, is news too: nothing can be saved until it is dealt with.
    void noteAside(const std::expected<std::string, Errno>& aside) {
        if (aside) keptAside = *aside;
        mustNotBeWritten = !aside;
        if (!aside) loadProblem = keptInPlace;
    }

    Problem writeHistory(const Sessions& sessions) const {
        if (mustNotBeWritten) return keptInPlace;
        auto written = Files::makeFolders(std::string(Path::parent(path)));
        if (written)
            written =
                Files::replaceInPieces(path, [&](const auto& write) { CleanupJson::writeHistory(sessions, write); });
        return written ? Problem() : HistoryProblem::from(written.error());
    }

    bool isJournalSavedIn(const Sessions& sessions) const {
        // A cleanup's journal is longer than its share of the History, so it is read in pieces.
        constexpr std::size_t pieceBytes = std::size_t{1} << 16;
        const auto file = Files::openFile(journal.path);
        if (!file) return false;
        JournalContents::Check check;
        for (std::size_t total = 0;;) {
            const auto piece = Files::readUpTo(*file, pieceBytes);
            if (!piece || (total += piece->size()) > largestFile) return false;
            check.add(*piece);
            if (piece->size() < pieceBytes) return check.isWhollySavedIn(sessions);
        }
    }

    /// The journal goes only once all it holds is safe elsewhere; else the next start tries again.
    void completeFromJournal(Sessions& history) {
        landingsWait = false;
        const auto bytes = Files::read(journal.path, largestFile);
        if (!bytes) {
            if (bytes.error() != ENOENT) loadProblem = unreadableJournal;
            return;
        }

        const auto contents = JournalContents::parse(*bytes);
        auto completion = contents.complete(history, journal.running());
        completion.hasChanged |= contents.settleLandings(history, journal.running(), home.path, landingsWait);
        cutShort = std::move(completion.cutShort);
        if (completion.hasChanged) {
            if (auto problem = writeHistory(history)) loadProblem = std::move(problem);
            if (loadProblem) return;
        }
        if (journal.running()) return;
        // An item moved to the Trash of a disk that is away is recorded at a load that finds the disk again.
        if (landingsWait) return;

        if (contents.unreadableLines > 0) {
            const auto aside = copyAside(journal.path, *bytes);
            // It stays for the next start, and what it couldn't hold is said now.
            if (!aside && !loadProblem) loadProblem = unreadableJournal;
            if (!aside) return;
            if (!keptAside) keptAside = *aside;
        }
        AppendFile::remove(journal.path);
    }

    bool isTrashJournalSavedIn(const Sessions& sessions) const {
        const auto bytes = Files::read(trashJournal.path, largestFile);
        if (!bytes) return false;
        const auto contents = TrashJournalContents::parse(*bytes);
        return contents.unreadableLines == 0 && contents.isSavedIn(sessions);
    }

    void retireTrashJournal() {
        trashJournal.close();
        AppendFile::remove(trashJournal.path);
    }

    /// Put-backs and deletions that were cut short: their items are brought back to where the History can say.
    void completeFromTrashJournal(Sessions& history) {
        trashStepsWait = false;
        const auto bytes = Files::read(trashJournal.path, largestFile);
        if (!bytes) {
            if (bytes.error() != ENOENT && !loadProblem) {
                loadProblem = {"the record of a put-back or deletion that was cut short couldn't be read"};
            }
            return;
        }
        const auto contents = TrashJournalContents::parse(*bytes);
        const auto applied = contents.apply(history, home.path);
        trashStepsWait = applied.waits;
        if (applied.hasChanged) {
            if (auto problem = writeHistory(history)) {
                if (!loadProblem) loadProblem = std::move(problem);
                return;
            }
        }
        // An operation on a disk that is away is settled at a load that finds the disk again.
        if (applied.waits) return;
        if (contents.unreadableLines > 0) {
            const auto aside = copyAside(trashJournal.path, *bytes);
            if (!aside) return;
            if (!keptAside) keptAside = *aside;
        }
        retireTrashJournal();
    }
};

HistoryStore::HistoryStore(UserHome home, std::optional<std::string> path)
    : state_(std::make_unique<State>(home, path.value_or(Path::append(home.data, "History.json")))) {}

HistoryStore::~HistoryStore() = default;

const std::string& HistoryStore::path() const {
    return state_->path;
}

const std::optional<std::string>& HistoryStore::keptAside() const {
    return state_->keptAside;
}

bool HistoryStore::waitsForADisk() const {
    return state_->landingsWait || state_->trashStepsWait;
}

const Sessions& HistoryStore::cutShort() const {
    return state_->cutShort;
}

const Problem& HistoryStore::loadProblem() const {
    return state_->loadProblem;
}

Sessions HistoryStore::load() {
    return state_->queue.sync([&] { return state_->load(); });
}

Problem HistoryStore::save(const Sessions& sessions) {
    return state_->queue.sync([&] { return state_->save(sessions); });
}

void HistoryStore::saveInBackground(Sessions sessions, bool endingJournal, bool retiringJournal,
                                    Completion completion) {
    state_->queue.async([=, &store = *state_, sessions = std::move(sessions), completion = std::move(completion)] {
        if (endingJournal) store.journal.end();
        const Problem problem = store.save(sessions);
        if (!problem && retiringJournal && !store.journal.running()) AppendFile::remove(store.journal.path);
        if (completion) completion(problem);
    });
}

void HistoryStore::flush() {
    state_->queue.flush();
}

Problem HistoryStore::beginJournal(const CleanupSession& session) {
    return state_->queue.sync([&] { return state_->journal.begin(session); });
}

Problem HistoryStore::journal(const CleanupRecord& record) {
    return state_->queue.sync([&] { return state_->journal.record(record); });
}

Problem HistoryStore::journalLanding(const CleanupRecord& record) {
    return state_->queue.sync([&] { return state_->journal.landing(record); });
}

Problem HistoryStore::journalStep(const TrashStep& step) {
    return state_->queue.sync([&] { return state_->trashJournal.record(step); });
}
