#include "app/model/AppModel.h"

#include "app/model/BusyPaths.h"
#include "core/cleanup/Journaled.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/system/FreeMemory.h"
#include "platform/system/TrashFolder.h"

#include <fmt/format.h>

/// All that the engine needs for one cleanup, as values that may go to another thread.
struct AppModel::PlannedCleanup {
    SharedItems items;
    std::vector<CleanupRecord> refused;
    Cleaner::Sizes sizes;
    Safety::ContentsCheck contents;

    /// Takes what programs hold open at this moment out of the items, and refuses it.
    void refuseBusyPaths() {
        BusyPaths::Split split = BusyPaths::splitByOpenFiles(items, sizes);
        items = std::move(split.free);
        appendAll(refused, split.busy);
    }
};

namespace {

struct JournaledRun {
    CleanupSession session;
    SharedItems items;
    std::optional<HistoryProblem> journalProblem;
};

} // namespace

/// A finished cleanup, with the copies of its session that the main thread needs, made beforehand so that taking them
/// costs the main thread next to nothing however many items there were. The items are let go of first, so that the
/// copies may take their memory.
struct AppModel::EndedCleanup {
    CleanupSession session;
    CleanupSession shown; ///< For the result sheet,
    CleanupSession saved; ///< and, unless the Trash was emptied, for the History's file.
    bool emptiedTrash = false;
    std::vector<std::string> emptyingIDs; ///< The items that emptied the Trash.
    std::optional<HistoryProblem> journalProblem;
    /// What the cleanup moved or deleted, for the selection to let go of: made only where the selection held anything
    /// as the cleanup began, since the records tell it as well.
    std::shared_ptr<const StringSet> removed;

    EndedCleanup(JournaledRun run, bool forSelection)
        : session(std::move(run.session)), journalProblem(std::move(run.journalProblem)) {
        for (const CleanupItem& item : run.items)
            if (item.emptiesTrash()) emptyingIDs.push_back(item.id);
        emptiedTrash = !emptyingIDs.empty();
        run.items = {};
        // The History keeps these for good, without the room they grew into.
        session.records.shrink_to_fit();
        if (forSelection) removed = std::make_shared<const StringSet>(removedBy(session.records));
        shown = session;
        if (!emptiedTrash) saved = session;
    }

    static StringSet removedBy(const CleanupRecords& records) {
        StringSet paths;
        for (const CleanupRecord& record : records)
            if (record.wasRemoved()) paths.insert(record.originalPath);
        return paths;
    }
};

namespace {

void refuse(const std::string& title, const std::vector<std::string>& paths, std::int64_t bytesEach,
            const std::string& why, std::vector<CleanupRecord>& refused) {
    for (const std::string& path : paths)
        refused.push_back({.title = title, .originalPath = path, .bytes = bytesEach, .message = why});
}

Cleaner::Sizes sizesOf(const SharedItems& items, const SizeOfPath& size) {
    Cleaner::Sizes sizes;
    for (const CleanupItem& item : items)
        for (const std::string& path : item.paths)
            if (const auto bytes = size(path)) sizes.emplace(path, *bytes);
    return sizes;
}

JournaledRun runWithJournal(SharedItems items, const Cleaner::Sizes& sizes, const Safety::ContentsCheck& contents,
                            const std::string& home, const CleanupSession& begun, HistoryStore& store,
                            const Cleaner::Progress& progress) {
    JournaledRun run{.items = std::move(items)};
    auto ended = Journaled::cleanup(run.items, sizes, contents, home, store, begun, progress);
    run.session = std::move(ended.session);
    run.journalProblem = std::move(ended.journalProblem);
    return run;
}

StringSet originalPaths(const CleanupSession& session, CleanupRecord::Outcome outcome) {
    StringSet paths;
    for (const CleanupRecord& record : session.records)
        if (record.outcome == outcome) paths.insert(record.originalPath);
    return paths;
}

} // namespace

void AppModel::cleanNow(const std::vector<Finding>& findings, const std::string& source, bool realFiles,
                        SessionDone then) {
    // What enriching asks of the ownership index, the index may keep for good: it is asked for every finding before
    // any item is made, so that none of it lies among the items and keeps their pages resident once they go.
    std::vector<bool> changes(findings.size());
    for (std::size_t index = 0; index < findings.size(); ++index)
        changes[index] = changeFor(findings[index], /*withIDs=*/true).has_value();

    std::vector<CleanupItem> items;
    items.reserve(findings.size());
    std::vector<CleanupRecord> refused;
    for (std::size_t index = 0; index < findings.size(); ++index) {
        const Finding& given = findings[index];
        const std::optional<Finding> changed = changes[index] ? enrichment(given) : std::nullopt;
        const Finding& finding = changed ? *changed : given;
        if (finding.allowsSelection)
            items.push_back(CleanupItem::from(finding, source));
        else
            refuse(finding.title, finding.paths, finding.paths.size() == 1 ? finding.bytes : 0,
                   finding.explanation.value_or(finding.note.value_or("It can't be removed from here.")), refused);
    }
    performCleanup(std::move(items), realFiles, std::move(refused), std::move(then));
}

void AppModel::performCleanup(std::optional<std::vector<CleanupItem>> items, bool realFiles,
                              std::vector<CleanupRecord> refused, SessionDone then) {
    if ((isSample() && !realFiles) || cleaning()) return;
    PlannedCleanup planned{
        .items = items ? CleanupPlan::effectiveShared(std::move(*items), scannedSizes()) : selectionState(),
        .refused = std::move(refused),
        .contents = Safety::contentsCheck(realTree(), home_.path),
    };
    const std::size_t plannedCount = planned.items.size();
    if (plannedCount == 0 && planned.refused.empty()) return;
    refuseItemsOfOpenApps(planned);

    if (testMode()) {
        planned.sizes = sizesOf(planned.items, scannedSizes());
        simulateCleanup(std::move(planned), plannedCount, then);
    } else
        runCleanup(std::move(planned), std::move(then));
}

void AppModel::refuseItemsOfOpenApps(PlannedCleanup& planned) {
    recentApps_.reset();
    const std::vector<RunningApplication> apps = runningApps(planned.items);
    if (apps.empty()) return;

    std::vector<SharedItems::Shared> kept;
    for (auto item = planned.items.begin(); item != planned.items.end(); ++item) {
        const AppUse use = AppUse::of({&*item, 1}, ownership_());
        const auto* app = firstWhere(apps, [&](const RunningApplication& running) { return use.isUsedBy(running); });
        if (!app) {
            kept.push_back(item.shared());
            continue;
        }
        const std::string name = app->name.empty() ? app->bundleID.value_or("An app") : app->name;
        refuse(item->title, item->paths, item->bytes,
               fmt::format("Skipped because {} is open. Quit it and try again.", name), planned.refused);
    }
    planned.items = SharedItems(std::move(kept));
}

void AppModel::simulateCleanup(PlannedCleanup planned, std::size_t plannedCount, const SessionDone& then) {
    planned.refuseBusyPaths();
    CleanupSession session = Cleaner::simulate(planned.items, planned.sizes, planned.contents, home_.path);
    appendAll(session.records.edit(), planned.refused);
    addToHistory(session);
    saveHistory(/*endingJournal=*/false);
    finishedSession = session;

    std::optional<std::string> problem;
    if (const std::size_t failures = session.failures().size())
        problem = fmt::format("{} would fail — see the result for why", failures);
    logTest("Clean up " + Format::items(static_cast<std::int64_t>(plannedCount)),
            Format::bytes(session.simulatedBytes()) + " would be moved to the Trash", problem);
    if (then) then(session);
}

void AppModel::runCleanup(PlannedCleanup planned, SessionDone then) {
    const auto report = beginCleaning("Moving to Trash…", std::max<std::size_t>(planned.items.size(), 1));
    const CleanupSession begun{.date = scheduler().now()};
    runInBackground(
        scheduler(),
        // Finding the sizes of tens of thousands of paths in the tree would keep the window waiting.
        [planned = std::move(planned), size = scannedSizes(), begun, store = historyStore_, home = home_.path, report,
         forSelection = !selection->isEmpty()]() mutable {
            planned.sizes = sizesOf(planned.items, size);
            planned.refuseBusyPaths();
            // The check of open files read every program's list of them; its memory goes back before the run's
            // records grow.
            returnFreeMemory();
            auto run =
                runWithJournal(std::move(planned.items), planned.sizes, planned.contents, home, begun, *store, report);
            planned.sizes = {};
            if (!planned.refused.empty()) {
                std::vector<CleanupRecord>& records = run.session.records.edit();
                records.reserve(records.size() + planned.refused.size());
                std::ranges::move(planned.refused, std::back_inserter(records));
            }
            auto ended = std::make_shared<EndedCleanup>(std::move(run), forSelection);
            // And so does what the run held only while it lasted.
            returnFreeMemory();
            return ended;
        },
        lifetime_.guard([this, then = std::move(then)](const std::shared_ptr<EndedCleanup>& ended) {
            completeCleanup(std::move(*ended), then);
        }));
}

void AppModel::completeCleanup(EndedCleanup ended, const SessionDone& then) {
    if (ended.journalProblem) historySaveProblem = ended.journalProblem;
    if (ended.emptiedTrash) {
        addToHistory(std::move(ended.session));
        Cleaner::markEmptied(history.edit(), TrashFolder::ofHome(home_.path), home_.path,
                             originalPaths(ended.shown, CleanupRecord::Outcome::partlyDeleted),
                             originalPaths(ended.shown, CleanupRecord::Outcome::deleted));
        saveHistory(/*endingJournal=*/true);
    } else {
        // What is saved is the History as it now stands, with the new session in a copy of its own.
        std::vector<CleanupSession> saved;
        saved.reserve(history().size() + 1);
        saved.push_back(std::move(ended.saved));
        appendAll(saved, history());
        addToHistory(std::move(ended.session));
        saveHistory(std::move(saved), /*endingJournal=*/true);
    }
    if (then) then(ended.shown);

    // The window shows the old tree until the analysis has marked what these removed on a copy of it.
    unmarkedRemovals_.push_back(ended.shown.records);
    for (const std::string& id : ended.emptyingIDs)
        deselect(id);
    if (!selection->isEmpty()) {
        if (!ended.removed)
            ended.removed = std::make_shared<const StringSet>(EndedCleanup::removedBy(ended.shown.records));
        selection.edit().forget(*ended.removed, scannedSizes());
    }

    endCleaning();
    finishedSession = std::move(ended.shown);
    reanalyze(/*reselectProjects=*/false);
    quitIfWaiting();
    // Thousands of paths take longer to free than a frame lasts.
    scheduler().background([removed = std::move(ended.removed)] {});
}

Cleaner::Progress AppModel::beginCleaning(std::string title, std::size_t total) {
    cleaning = CleaningProgress{.total = static_cast<std::int64_t>(total), .title = title};
    const auto show = lifetime_.guard([this, run = ++cleaningRun_](const CleaningProgress& latest) {
        if (run == cleaningRun_) cleaning = latest;
    });
    return [post = scheduler().poster(), show, title](int done, int total, const std::string& current) {
        constexpr int mostSteps = 300;
        if (done == total || done % std::max(total / mostSteps, 1) == 0)
            post(std::bind_front(show, CleaningProgress{done, total, current, title}));
    };
}

void AppModel::endCleaning() {
    ++cleaningRun_;
    cleaning = std::nullopt;
    // After what the run itself saves.
    if (std::exchange(disksChangedMeanwhile_, false))
        scheduler().poster()(lifetime_.guard([this] { settleWaitingHistory(); }));
}

void AppModel::addToHistory(CleanupSession session) {
    auto& sessions = history.edit();
    sessions.insert(sessions.begin(), std::move(session));
}

void AppModel::saveHistory(bool endingJournal, bool retiringJournal) {
    saveHistory(history(), endingJournal, retiringJournal);
}

void AppModel::saveHistory(std::vector<CleanupSession> sessions, bool endingJournal, bool retiringJournal) {
    const auto show = lifetime_.guard([this](std::optional<HistoryProblem> problem) { historySaveProblem = problem; });
    historyStore_->saveInBackground(std::move(sessions), endingJournal, retiringJournal,
                                    [post = scheduler().poster(), show](std::optional<HistoryProblem> problem) {
                                        post(std::bind_front(show, problem));
                                    });
}

void AppModel::quitIfWaiting() {
    if (cleaning() || !std::exchange(terminateWhenIdle, false)) return;
    flushHistory();
    services_.host.continueTerminating();
}
