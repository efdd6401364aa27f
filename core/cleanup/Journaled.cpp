#include "core/cleanup/Journaled.h"

#include "core/cleanup/CleanerActs.h"

namespace Journaled {
namespace {

template <class Items>
Cleanup cleanupOf(const Items& items, const Cleaner::Sizes& sizes, const Safety::ContentsCheck& contents,
                  const std::string& home, Journal& journal, const CleanupSession& begun,
                  const Cleaner::Progress& progress) {
    Cleanup run;
    // The first problem is the one that stopped the run; a later one, such as the record of the item it stopped
    // at failing to be written too, only follows from it.
    const auto noting = [&](std::optional<HistoryProblem> problem) {
        if (problem && !run.journalProblem) run.journalProblem = problem;
        return problem;
    };
    run.session =
        Cleaner::run(items, sizes, contents, home,
                     {.begin = [&] { return noting(journal.beginJournal(begun)); },
                      .recorded = [&](const CleanupRecord& record) { return noting(journal.journal(record)); },
                      .moving = [&](const CleanupRecord& record) { return noting(journal.journalLanding(record)); },
                      .progress = progress});
    run.session.id = begun.id;
    return run;
}

Cleaner::Steps journalling(Journal& journal) {
    return [&journal](const TrashStep& step) { return journal.journalStep(step); };
}

} // namespace

Cleanup cleanup(const SharedItems& items, const Cleaner::Sizes& sizes, const Safety::ContentsCheck& contents,
                const std::string& home, Journal& journal, const CleanupSession& begun,
                const Cleaner::Progress& progress) {
    return cleanupOf(items, sizes, contents, home, journal, begun, progress);
}

Cleanup cleanup(const std::vector<CleanupItem>& items, const Cleaner::Sizes& sizes,
                const Safety::ContentsCheck& contents, const std::string& home, Journal& journal,
                const CleanupSession& begun, const Cleaner::Progress& progress) {
    return cleanupOf(items, sizes, contents, home, journal, begun, progress);
}

CleanupRecord putBack(CleanupRecord record, const std::string& home, Journal& journal) {
    return Cleaner::restore(std::move(record), home, journalling(journal));
}

std::vector<CleanupRecord> deleteForGood(std::vector<CleanupRecord> records, const std::string& home, Journal& journal,
                                         const Cleaner::Progress& progress) {
    return Cleaner::deleteFromTrash(std::move(records), home, progress, journalling(journal));
}

} // namespace Journaled
