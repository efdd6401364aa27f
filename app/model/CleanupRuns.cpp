#include "app/model/AppModel.h"

#include "app/model/BusyPaths.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/system/TrashFolder.h"

#include <fmt/format.h>

/// All that the engine needs for one cleanup, as values that may go to another thread.
struct AppModel::PlannedCleanup {
    std::vector<CleanupItem> items;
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
    std::vector<CleanupItem> items;
    std::optional<HistoryProblem> journalProblem;
};

void refuse(const std::string& title, const std::vector<std::string>& paths, std::int64_t bytesEach,
            const std::string& why, std::vector<CleanupRecord>& refused) {
    for (const std::string& path : paths)
        refused.push_back({.title = title, .originalPath = path, .bytes = bytesEach, .message = why});
}

Cleaner::Sizes sizesOf(const std::vector<CleanupItem>& items, const SizeOfPath& size) {
    Cleaner::Sizes sizes;
    for (const CleanupItem& item : items)
        for (const std::string& path : item.paths)
            if (const auto bytes = size(path)) sizes.emplace(path, *bytes);
    return sizes;
}

JournaledRun runWithJournal(std::vector<CleanupItem> items, const Cleaner::Sizes& sizes,
                            const Safety::ContentsCheck& contents, const CleanupSession& begun, HistoryStore& store,
                            const Cleaner::Progress& progress) {
    JournaledRun run{.items = std::move(items)};
    const auto noting = [&](std::optional<HistoryProblem> problem) {
        if (problem) run.journalProblem = problem;
        return problem;
    };
    run.session =
        Cleaner::run(run.items, sizes, contents,
                     {.begin = [&] { return noting(store.beginJournal(begun)); },
                      .recorded = [&](const CleanupRecord& record) { return noting(store.journal(record)); },
                      .moving = [&](const CleanupRecord& record) { return noting(store.journalLanding(record)); },
                      .progress = progress});
    run.session.id = begun.id;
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
    std::vector<CleanupItem> items;
    std::vector<CleanupRecord> refused;
    for (const Finding& given : findings) {
        const Finding finding = enriched(given);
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
        .items = items ? CleanupPlan::effective(std::move(*items), scannedSizes()) : selectionState().values(),
        .refused = std::move(refused),
        .contents = Safety::contentsCheck(realTree(), Home::path()),
    };
    const std::size_t plannedCount = planned.items.size();
    if (plannedCount == 0 && planned.refused.empty()) return;
    refuseItemsOfOpenApps(planned);
    planned.sizes = sizesOf(planned.items, scannedSizes());

    if (testMode())
        simulateCleanup(std::move(planned), plannedCount, then);
    else
        runCleanup(std::move(planned), std::move(then));
}

void AppModel::refuseItemsOfOpenApps(PlannedCleanup& planned) {
    recentApps_.reset();
    const std::vector<RunningApplication> apps = runningApps(planned.items);
    if (apps.empty()) return;

    for (CleanupItem& item : std::exchange(planned.items, {})) {
        const AppUse use = AppUse::of({&item, 1}, ownership_());
        const auto* app = firstWhere(apps, [&](const RunningApplication& running) { return use.isUsedBy(running); });
        if (!app) {
            planned.items.push_back(std::move(item));
            continue;
        }
        const std::string name = app->name.empty() ? app->bundleID.value_or("An app") : app->name;
        refuse(item.title, item.paths, item.bytes,
               fmt::format("Skipped because {} is open. Quit it and try again.", name), planned.refused);
    }
}

void AppModel::simulateCleanup(PlannedCleanup planned, std::size_t plannedCount, const SessionDone& then) {
    planned.refuseBusyPaths();
    CleanupSession session = Cleaner::simulate(planned.items, planned.sizes, planned.contents);
    appendAll(session.records, planned.refused);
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
        [planned = std::move(planned), begun, store = historyStore_, report]() mutable {
            planned.refuseBusyPaths();
            auto run = runWithJournal(std::move(planned.items), planned.sizes, planned.contents, begun, *store, report);
            appendAll(run.session.records, planned.refused);
            return run;
        },
        lifetime_.guard([this, then = std::move(then)](const JournaledRun& run) {
            completeCleanup(run.session, run.items, run.journalProblem, then);
        }));
}

void AppModel::completeCleanup(const CleanupSession& session, const std::vector<CleanupItem>& items,
                               const std::optional<HistoryProblem>& journalProblem, const SessionDone& then) {
    if (journalProblem) historySaveProblem = journalProblem;
    addToHistory(session);
    if (std::ranges::any_of(items, &CleanupItem::emptiesTrash))
        Cleaner::markEmptied(history.edit(), TrashFolder::ofHome(Home::path()),
                             originalPaths(session, CleanupRecord::Outcome::partlyDeleted),
                             originalPaths(session, CleanupRecord::Outcome::deleted));
    saveHistory(/*endingJournal=*/true);
    if (then) then(session);

    const std::vector<std::string> removed = session.succeededPaths();
    markRemoved(removed);
    dropRemovedFromExplore();
    for (const CleanupItem& item : filtered(items, &CleanupItem::emptiesTrash))
        deselect(item.id);
    selection.edit().forget({removed.begin(), removed.end()}, scannedSizes());

    endCleaning();
    finishedSession = session;
    reanalyze(/*reselectProjects=*/false);
    quitIfWaiting();
}

/// Background work may still be reading the old tree, so the removals go on a copy.
void AppModel::markRemoved(const std::vector<std::string>& paths) {
    if (!result() || paths.empty()) return;
    auto tree = std::make_shared<FileTree>(result()->tree->copy());
    for (const std::string& path : paths)
        if (const auto node = tree->node(path)) tree->markRemoved(*node);

    auto changed = std::make_shared<ScanResult>(*result());
    changed->tree = std::move(tree);
    ++changed->revision;
    setResult(std::move(changed));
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
}

void AppModel::addToHistory(const CleanupSession& session) {
    auto& sessions = history.edit();
    sessions.insert(sessions.begin(), session);
}

void AppModel::saveHistory(bool endingJournal, bool retiringJournal) {
    const auto show = lifetime_.guard([this](std::optional<HistoryProblem> problem) { historySaveProblem = problem; });
    historyStore_->saveInBackground(history(), endingJournal, retiringJournal,
                                    [post = scheduler().poster(), show](std::optional<HistoryProblem> problem) {
                                        post(std::bind_front(show, problem));
                                    });
}

void AppModel::quitIfWaiting() {
    if (cleaning() || !std::exchange(terminateWhenIdle, false)) return;
    flushHistory();
    services_.host.continueTerminating();
}
