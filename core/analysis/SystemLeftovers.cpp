#include "core/analysis/SystemLeftovers.h"

#include "core/analysis/JunkAnalyzer.h"
#include "core/cleanup/Cleaner.h"
#include "core/findings/TreeFindings.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/Subprocess.h"

#include <fmt/format.h>
#include <mutex>

namespace SystemLeftovers {
namespace {

struct FixedPlace {
    const char* path;
    std::int64_t smallest;
    const char* id;
    const char* title;
    const char* explanation;
};

constexpr const char* relocatedExplanation = "Files a macOS upgrade couldn't put back where they were (usually old "
                                             "settings). Check them, then move the folder to the Trash in Finder.";

constexpr FixedPlace fixedPlaces[] = {
    {"/Library/Updates", 50'000'000, "system:updates", "Old macOS update downloads",
     "Software updates macOS downloaded earlier. They're usually no longer needed once installed. Show them in Finder "
     "and move them to the Trash (macOS asks for your password)."},
    {"/System/Library/AssetsV2/com_apple_MobileAsset_MacSoftwareUpdate", 100'000'000, "system:pending-update",
     "Downloaded macOS update",
     "A macOS update that has been downloaded but not installed yet. Install it in System Settings → General → "
     "Software Update — macOS removes the download afterwards."},
    {"/Users/Deleted Users", 1'000'000, "system:deleted-users", "Deleted user accounts",
     "When a user account is deleted, macOS can keep its home folder here as a disk image. If you don't need those "
     "files anymore, move them to the Trash in Finder (macOS asks for your password)."},
    {"/Users/Shared/Relocated Items", 1'000'000, "system:Relocated Items", "Relocated Items", relocatedExplanation},
    {"/Users/Shared/Previously Relocated Items", 1'000'000, "system:Previously Relocated Items",
     "Previously Relocated Items", relocatedExplanation},
    {"/cores", 10'000'000, "system:cores", "Crash dumps (core files)",
     "Memory dumps of crashed programs, only useful to their developers. Move them to the Trash in Finder (macOS asks "
     "for your password)."},
};

constexpr const char* installDataPath = "/System/Volumes/Data/macOS Install Data";
constexpr const char* tmutilPath = "/usr/bin/tmutil";
constexpr Seconds tmutilTimeout = 30;
constexpr Date distantPast = -62'135'769'600;

std::optional<Finding> findingFor(const FixedPlace& place, const FileTree& tree) {
    const std::optional<NodeId> node = tree.node(place.path);
    if (!node) return std::nullopt;
    const bool isUnreadable = tree.has(*node, NodeFlags::unreadable);
    if (tree.size(*node) < place.smallest && !(isUnreadable && tree.isDirectory(*node))) return std::nullopt;
    return findingAt(tree, *node,
                     {.id = place.id,
                      .title = place.title,
                      .tier = Tier::manual,
                      .note = isUnreadable ? std::optional<std::string>("Size unknown") : std::nullopt,
                      .explanation = place.explanation});
}

Finding installDataFinding(std::int64_t bytes) {
    return Finding::make({.id = "system:install-data",
                          .title = "Leftover macOS installation files",
                          .subtitle = "macOS Install Data",
                          .paths = {installDataPath},
                          .bytes = bytes,
                          .tier = Tier::manual,
                          .note = "Needs your password",
                          .explanation = "Left behind by a macOS upgrade that was interrupted or didn't clean up. Show "
                                         "it in Finder and move it to the Trash (macOS asks for your password).",
                          .iconPath = installDataPath});
}

Finding snapshotFinding(const std::vector<Date>& snapshots) {
    return Finding::make({.id = "system:tm-snapshots",
                          .title = "Local Time Machine snapshots",
                          .subtitle = fmt::format("{} snapshot{}", snapshots.size(), snapshots.size() == 1 ? "" : "s"),
                          .date = snapshots.back(),
                          .tier = Tier::manual,
                          .note = "Size unknown",
                          .explanation = "Hourly backups Time Machine keeps on this disk while your backup drive isn't "
                                         "connected. macOS deletes them by itself when space runs low. To remove them "
                                         "now, run “sudo tmutil deletelocalsnapshots /” in Terminal.",
                          .command = "tmutil listlocalsnapshots /"});
}

/// Reads "2025-03-01-093000", which is in local time.
std::optional<Date> snapshotDate(std::string_view text) {
    if (text.size() != 17 || text[10] != '-') return std::nullopt;
    const std::optional<Date> asIfUTC = Dates::fromIso8601(
        fmt::format("{}T{}:{}:{}Z", text.substr(0, 10), text.substr(11, 2), text.substr(13, 2), text.substr(15, 2)));
    if (!asIfUTC) return std::nullopt;
    // The offset depends on the moment sought, so a first guess at that moment picks it.
    return *asIfUTC - Dates::localOffset(*asIfUTC - Dates::localOffset(*asIfUTC));
}

} // namespace

std::vector<Finding> findings(const FileTree& tree) {
    std::vector<Finding> found = JunkAnalyzer::macOSInstallers(tree);
    for (const FixedPlace& place : fixedPlaces)
        if (auto finding = findingFor(place, tree)) found.push_back(std::move(*finding));
    if (!tree.isDemo) appendAll(found, findings(outsideTheScan(tree)));
    return found;
}

std::vector<Finding> findings(const Outside& outside) {
    std::vector<Finding> found;
    if (outside.installDataBytes) found.push_back(installDataFinding(*outside.installDataBytes));
    if (!outside.snapshots.empty()) found.push_back(snapshotFinding(outside.snapshots));
    return found;
}

Outside outsideTheScan(const FileTree& tree) {
    static std::mutex lock;
    static std::optional<std::pair<Date, Outside>> remembered;
    if (const std::scoped_lock guard(lock); remembered && remembered->first == tree.scanDate) return remembered->second;

    Outside outside{.snapshots = localTimeMachineSnapshots()};
    if (Files::exists(installDataPath)) outside.installDataBytes = Cleaner::allocatedSize(installDataPath);

    const std::scoped_lock guard(lock);
    remembered.emplace(tree.scanDate, outside);
    return outside;
}

std::vector<Date> localTimeMachineSnapshots() {
    if (!Files::isExecutableFile(tmutilPath)) return {};
    return snapshotDates(
        Subprocess::run(tmutilPath, {"listlocalsnapshots", "/"}, {.timeout = tmutilTimeout, .separateErrors = true})
            .output);
}

std::vector<Date> snapshotDates(std::string_view output) {
    std::vector<Date> dates;
    for (std::string_view line : Strings::split(output, '\n'))
        if (const auto halves = Strings::cut(line, "com.apple.TimeMachine."))
            dates.push_back(snapshotDate(Strings::replaced(halves->after, ".local", "")).value_or(distantPast));
    std::ranges::sort(dates);
    return dates;
}

} // namespace SystemLeftovers
