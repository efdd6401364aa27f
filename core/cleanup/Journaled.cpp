#include "core/cleanup/Journaled.h"

namespace Journaled {
namespace {

template <class Items>
Cleanup cleanupOf(const Items& items, const Cleaner::Sizes& sizes, const Safety::ContentsCheck& contents,
                  const std::string& home, HistoryStore& store, const CleanupSession& begun,
                  const Cleaner::Progress& progress) {
    Cleanup run;
    const auto noting = [&](std::optional<HistoryProblem> problem) {
        if (problem) run.journalProblem = problem;
        return problem;
    };
    run.session =
        Cleaner::run(items, sizes, contents, home,
                     {.begin = [&] { return noting(store.beginJournal(begun)); },
                      .recorded = [&](const CleanupRecord& record) { return noting(store.journal(record)); },
                      .moving = [&](const CleanupRecord& record) { return noting(store.journalLanding(record)); },
                      .progress = progress});
    run.session.id = begun.id;
    return run;
}

Cleaner::Steps journalling(HistoryStore& store) {
    return [&store](const TrashStep& step) { return store.journalStep(step); };
}

} // namespace

Cleanup cleanup(const SharedItems& items, const Cleaner::Sizes& sizes, const Safety::ContentsCheck& contents,
                const std::string& home, HistoryStore& store, const CleanupSession& begun,
                const Cleaner::Progress& progress) {
    return cleanupOf(items, sizes, contents, home, store, begun, progress);
}

Cleanup cleanup(const std::vector<CleanupItem>& items, const Cleaner::Sizes& sizes,
                const Safety::ContentsCheck& contents, const std::string& home, HistoryStore& store,
                const CleanupSession& begun, const Cleaner::Progress& progress) {
    return cleanupOf(items, sizes, contents, home, store, begun, progress);
}

CleanupRecord putBack(CleanupRecord record, const std::string& home, HistoryStore& store) {
    return Cleaner::restore(std::move(record), home, journalling(store));
}

std::vector<CleanupRecord> deleteForGood(std::vector<CleanupRecord> records, const std::string& home,
                                         HistoryStore& store, const Cleaner::Progress& progress) {
    return Cleaner::deleteFromTrash(std::move(records), home, progress, journalling(store));
}

} // namespace Journaled
