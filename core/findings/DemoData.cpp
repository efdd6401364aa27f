#include "core/findings/DemoData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace DemoData {
namespace {

constexpr std::string_view diskName = "Macintosh HD";

constexpr App apps[] = {
    {"Xcode.app", "com.apple.dt.Xcode", "16.2", 1},
    {"Google Chrome.app", "com.google.Chrome", "129.0", 0.1},
    {"Docker.app", "com.docker.docker", "4.34.2", 20},
    {"Slack.app", "com.tinyspeck.slackmacgap", "4.40.126", 0.2},
    {"Spotify.app", "com.spotify.client", "1.2.47", 2},
    {"Figma.app", "com.figma.Desktop", "124.4.7", 45},
    {"Visual Studio Code.app", "com.microsoft.VSCode", "1.93.1", 3},
    {"Microsoft Word.app", "com.microsoft.Word", "16.89", 480},
    {"Steam.app", "com.valvesoftware.steam", "4.0", 410},
    {"Install macOS Sonoma.app", "com.apple.InstallAssistant.macOSSonoma", "14.6", 400},
    {"Disk Utility.app", "com.apple.DiskUtility", "22.6", 90},
};

/// Rounded: 4.1 × 10⁹ comes out a little under 4,100,000,000 in binary, and further under or over with x87's registers.
std::int64_t bytesOf(double gigabytes) {
    return std::llround(gigabytes * 1e9);
}

PendingEntry entryFor(const Spec& spec, std::size_t nameStart, Date now) {
    return {.nameStart = nameStart,
            .nameLength = spec.name.size(),
            .flags = (spec.isFolder ? NodeFlags::directory : NodeFlags::none) |
                     (spec.name.starts_with('.') ? NodeFlags::hidden : NodeFlags::none),
            .allocated = bytesOf(spec.gigabytes),
            .logical = bytesOf(spec.logicalGigabytes.value_or(spec.gigabytes)),
            .modified = static_cast<std::int64_t>(std::floor(now - spec.age * Dates::day))};
}

} // namespace

FileTree tree(const std::string& home, Date now) {
    return build(spec(home), now);
}

FileTree build(const Spec& root, Date now) {
    FileTree sample("/", std::string(diskName), 4096);
    sample.isDemo = true;

    std::queue<std::pair<NodeId, const Spec*>> folders({{FileTree::root, &root}});
    for (; !folders.empty(); folders.pop()) {
        const auto [node, folder] = folders.front();
        std::vector<PendingEntry> entries;
        std::string names;
        for (const Spec& child : folder->children) {
            if (child.isFolder) folders.emplace(sample.count() + entries.size(), &child);
            entries.push_back(entryFor(child, names.size(), now));
            names += child.name;
        }
        sample.appendChildren(node, entries, names);
    }

    sample.finalizeTotals();
    sample.detectPackages();
    sample.scanDate = now;
    sample.scanDuration = 31.4;
    return sample;
}

StartupDiskLayout layout(std::int64_t scanned) {
    StartupDiskLayout disk{.capacity = 994'662'584'320,
                           .purgeable = 5'500'000'000,
                           .systemVolume = 13'300'000'000,
                           .dataVolume = scanned - 9'100'000'000,
                           .hiddenParts = {
                               {"Swap & sleep image", StartupDiskLayout::describe("VM").detail, 12'900'000'000},
                               {"Boot files", StartupDiskLayout::describe("Preboot").detail, 11'500'000'000},
                               {"Recovery, snapshots & other",
                                "The recovery system, APFS snapshots (for example Time Machine's local snapshots) and "
                                "file system bookkeeping.",
                                2'100'000'000},
                           }};
    disk.available =
        std::max<std::int64_t>(disk.capacity - disk.systemVolume - disk.dataVolume - disk.hiddenTotal(), 0);
    return disk;
}

VolumeInfo volume(std::int64_t scanned) {
    const StartupDiskLayout disk = layout(scanned);
    return {.name = std::string(diskName),
            .mountPath = "/",
            .isStartup = true,
            .isInternal = true,
            .format = "APFS",
            .capacity = disk.capacity,
            .available = disk.available,
            .availableForImportantUsage = disk.available + disk.purgeable};
}

std::optional<App> app(std::string_view fileName) {
    const auto found = std::ranges::find(apps, fileName, &App::fileName);
    return found == std::end(apps) ? std::nullopt : std::optional(*found);
}

std::optional<std::string> fileContents(std::string_view fileName) {
    if (fileName == "requirements.txt") return "numpy==1.26.4\npandas==2.2.2\nscikit-learn==1.5.0\n";
    return std::nullopt;
}

} // namespace DemoData
