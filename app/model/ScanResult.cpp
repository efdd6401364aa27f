#include "app/model/ScanResult.h"

#include "core/analysis/AppsAnalyzer.h"
#include "core/analysis/JunkAnalyzer.h"
#include "core/developer/DeveloperAnalyzer.h"
#include "core/findings/DemoData.h"
#include "core/text/Home.h"

namespace {

constexpr int biggestItemCount = 8;
constexpr LargeFileQuery largeFileQuery{.minimumBytes = 50'000'000, .limit = 3000};

StringSet pathsOf(const FindingGroup& group) {
    // Section by section: `findings()` would copy every finding first.
    StringSet paths;
    for (const FindingSection& section : group.sections)
        for (const Finding& finding : section.findings)
            paths.insert(finding.paths.begin(), finding.paths.end());
    return paths;
}

void describeDisk(ScanResult& result) {
    if (result.tree->isDemo) {
        result.volume = DemoData::volume(result.tree->size(FileTree::root));
        result.layout = DemoData::layout(result.tree->size(FileTree::root));
        return;
    }
    result.volume = VolumeInfo::containing(result.target.volumePath);
    if (result.target.kind == ScanTarget::Kind::startupDisk) result.layout = StartupDiskLayout::current();
}

} // namespace

ScanResult ScanResult::analyze(std::shared_ptr<const FileTree> scanned, ScanTarget target, int inactiveDays,
                               std::stop_token stop) {
    ScanResult result{.tree = std::move(scanned), .target = std::move(target)};
    const FileTree& tree = *result.tree;
    const std::string home = Home::path();

    result.developer =
        DeveloperAnalyzer::analyze(tree, {.inactiveAfterDays = inactiveDays, .now = Dates::now(), .home = home}, stop);
    result.apps = AppsAnalyzer::analyze(tree, /*includeLastUsed=*/true, home, stop);
    result.junk =
        JunkAnalyzer::analyze(tree, result.apps.apps, pathsOf(result.apps.leftovers), Dates::now(), home, stop);
    if (stop.stop_requested()) return result;

    result.breakdown = Breakdown::compute(tree, DeveloperAnalyzer::developerPaths(tree, result.developer, home), home);
    result.biggest = Breakdown::biggestItems(tree, biggestItemCount);
    describeDisk(result);
    result.largeFiles = LargeFiles::find(tree, largeFileQuery, Dates::now(), home);
    result.typeTotals = FileTypes::totals(tree, home);
    return result;
}
