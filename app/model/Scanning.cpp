#include "app/model/AppModel.h"

#include "core/findings/DemoData.h"
#include "core/scan/DiskScanner.h"
#include "core/scan/PlaceGate.h"
#include "core/text/Home.h"
#include "platform/system/FreeMemory.h"

namespace {

/// Stops the run that the source stands for, and gives the token of the next one.
std::stop_token supersede(std::stop_source& run) {
    std::exchange(run, {}).request_stop();
    return run.get_token();
}

std::vector<Finding> recommendedIn(const Report& report) {
    return filtered(report.findings(), &Finding::recommended);
}

/// The tree with what the cleanups removed marked as removed. Others may still be reading the tree, so the marks go on
/// a copy.
std::shared_ptr<const FileTree> withRemoved(std::shared_ptr<const FileTree> tree,
                                            const std::vector<CleanupRecords>& cleanups) {
    if (cleanups.empty()) return tree;
    auto marked = std::make_shared<FileTree>(tree->copy());
    for (const CleanupRecords& records : cleanups)
        for (const CleanupRecord& record : records)
            if (const auto node = record.wasRemoved() ? marked->node(record.originalPath) : std::nullopt)
                marked->markRemoved(*node);
    return marked;
}

} // namespace

std::vector<ScanTarget> AppModel::scanTargets() const {
    std::vector targets{ScanTarget::startupDisk(), ScanTarget::home(home_.path)};
    for (const VolumeInfo& volume : volumes())
        if (!volume.isStartup) targets.push_back(ScanTarget::volume(volume));
    return targets;
}

bool AppModel::isBusy() const {
    return preparingScan_ || phase() == Phase::scanning || cleaning();
}

void AppModel::startScan(const ScanTarget& wanted) {
    if (cleaning()) return;
    PlaceGate::shared().allowVolume(wanted.path);
    tasks_.spawn(scan(wanted, inactiveDays(), beginScan(wanted)));
}

void AppModel::loadDemo() {
    if (!isBusy()) tasks_.spawn(analyzeSample(inactiveDays(), beginScan(std::nullopt)));
}

std::stop_token AppModel::beginScan(std::optional<ScanTarget> wanted) {
    loadingSample = !wanted;
    scanningTarget = std::move(wanted);
    progress = ScanProgress();
    errorMessage = std::nullopt;
    phase = Phase::scanning;
    return supersede(scanRun_);
}

Task<> AppModel::scan(ScanTarget wanted, int days, std::stop_token stop) {
    const auto showProgress = lifetime_.guard([this, stop](const ScanProgress& latest) {
        if (!stop.stop_requested()) progress = latest;
    });
    const DiskScanner::Progress report = [post = scheduler().poster(), showProgress](const ScanProgress& latest) {
        post(std::bind_front(showProgress, latest));
    };
    const ScanOptions options{.excludedPaths = exclusions(wanted)};
    const auto walk = inBackground(
        scheduler(), [=, home = home_.path] { return DiskScanner(wanted, home, options).run(report, stop); });
    const DiskScanner::Outcome tree = co_await walk;
    if (stop.stop_requested()) co_return;
    if (!tree) {
        if (!tree.error().isCancelled()) errorMessage = tree.error().errorDescription();
        endScan();
        co_return;
    }

    progress.edit().currentPath = "Analyzing…";
    const auto analysis = inBackground(scheduler(), [=] { return ScanResult::analyze(*tree, wanted, days, stop); });
    ScanResult analysed = co_await analysis;
    if (!stop.stop_requested()) finishScan(std::move(analysed));
}

Task<> AppModel::analyzeSample(int days, std::stop_token stop) {
    const auto analysis = inBackground(scheduler(), [=] {
        const ScanTarget disk{ScanTarget::Kind::startupDisk, DemoData::volume(0).name, "/", "/"};
        auto tree = std::make_shared<const FileTree>(DemoData::tree(Home::path(), Dates::now()));
        return ScanResult::analyze(std::move(tree), disk, days, stop);
    });
    ScanResult analysed = co_await analysis;
    if (!stop.stop_requested()) finishScan(std::move(analysed));
}

void AppModel::finishScan(ScanResult scanned) {
    analysisRun_.request_stop();
    unmarkedRemovals_.clear();
    commandsRun_.edit().clear();
    if (scanned.tree->isDemo != isSample()) services_.host.resetIconCache(scanned.tree->isDemo);
    if (!scanned.tree->isDemo) target = scanned.target;
    setResult(std::make_shared<const ScanResult>(std::move(scanned)));
    scanReleased = false;
    needsRescan = false;
    clearSelection();
    resetExplore();
    if (preselectRecommended()) selectRecommended();
    endScan();
}

void AppModel::cancelScan() {
    if (phase() == Phase::scanning) endScan();
}

void AppModel::endScan() {
    scanRun_.request_stop();
    scanningTarget = std::nullopt;
    loadingSample = false;
    phase = result() ? Phase::ready : Phase::welcome;
}

void AppModel::selectRecommended() {
    setSelected(recommendedIn(result()->developer), true, Screens::title(Screen::developer));
    setSelected(recommendedIn(result()->junk), true, Screens::title(Screen::junk));
}

void AppModel::reanalyze(bool reselectProjects) {
    if (!result()) return;
    const std::stop_token stop = supersede(analysisRun_);
    runInBackground(
        scheduler(),
        [old = result(), removed = unmarkedRemovals_, days = inactiveDays(), stop] {
            ScanResult analysed = ScanResult::analyze(withRemoved(old->tree, removed), old->target, days, stop);
            analysed.revision = old->revision + 1;
            // What the analyses worked with goes back now, before the window takes the result beside the old one.
            returnFreeMemory();
            return analysed;
        },
        lifetime_.guard([this, stop, reselectProjects](ScanResult analysed) {
            if (!stop.stop_requested()) applyReanalysis(std::move(analysed), reselectProjects);
        }));
}

void AppModel::applyReanalysis(ScanResult analysed, bool reselectProjects) {
    // Every later removal started a later run, so this one has marked them all.
    unmarkedRemovals_.clear();
    const auto before = result();
    setResult(std::make_shared<const ScanResult>(withCommandsRun(std::move(analysed))));
    dropRemovedFromExplore();
    if (reselectProjects && preselectRecommended()) reselectProjectFindings(before->developer, result()->developer);

    const auto isInTree = [&tree = *result()->tree](const std::string& path) { return tree.node(path).has_value(); };
    changeSelection([&](CleanupSelection& chosen) {
        chosen.removeAll([&](const CleanupItem& item) {
            return item.action == CleanupAction::moveToTrash && std::ranges::none_of(item.paths, isInTree);
        });
    });
}

/// Follows only what the new threshold changed, so that the user's own choices stay.
void AppModel::reselectProjectFindings(const Report& before, const Report& after) {
    StringSet recommendedBefore;
    for (const Finding& finding : recommendedIn(before))
        recommendedBefore.insert(finding.id);

    std::vector<Finding> newlyRecommended;
    for (const FindingGroup& group : after.groups) {
        if (!group.id.ends_with("projects")) continue;
        for (const Finding& finding : group.findings()) {
            if (finding.recommended == recommendedBefore.contains(finding.id)) continue;
            if (finding.recommended)
                newlyRecommended.push_back(finding);
            else
                deselect(finding.id);
        }
    }
    setSelected(newlyRecommended, true, Screens::title(Screen::developer));
}
