#include "core/findings/DemoData.h"

#include "platform/base/Path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <queue>

namespace DemoData {
namespace {

constexpr std::string_view diskName = "Startup disk";

/// The sample's apps, as their desktop entries on its disk describe them.
constexpr App apps[] = {
    {"/var/lib/flatpak/exports/share/applications/com.spotify.Client.desktop", "com.spotify.Client", "Spotify",
     "spotify", "1.2.47", 2},
    {"/var/lib/flatpak/exports/share/applications/com.slack.Slack.desktop", "com.slack.Slack", "Slack", "slack",
     "4.40.126", 0.2},
    {"/var/lib/flatpak/exports/share/applications/org.gimp.GIMP.desktop", "org.gimp.GIMP",
     "GNU Image Manipulation Program", "gimp", "2.10.38", 45},
    {"/var/lib/snapd/desktop/applications/firefox_firefox.desktop", "firefox", "Firefox", "firefox", "133.0", 0.1},
    {"/usr/share/applications/google-chrome.desktop", "google-chrome", "Google Chrome", "google-chrome-stable", "131.0",
     0.1},
    {"/usr/share/applications/code.desktop", "code", "Visual Studio Code", "code", "1.93.1", 3},
    {"/usr/share/applications/docker-desktop.desktop", "docker-desktop", "Docker Desktop", "docker-desktop", "4.34.2",
     20},
    {"/usr/share/applications/steam.desktop", "steam", "Steam", "steam", "1.0.0.81", 410},
    {"/usr/share/applications/libreoffice-writer.desktop", "libreoffice-writer", "LibreOffice Writer", "libreoffice",
     "24.2", 480},
    {"~/.local/share/applications/jetbrains-idea.desktop", "jetbrains-idea", "IntelliJ IDEA Ultimate", "idea", "2024.2",
     1},
};

bool equalIgnoringCase(std::string_view one, std::string_view other) {
    return std::ranges::equal(
        one, other, {}, [](char c) { return static_cast<char>(std::tolower(c)); },
        [](char c) { return static_cast<char>(std::tolower(c)); });
}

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
    // One file system holds everything but the firmware's partition; its own bookkeeping takes the rest.
    StartupDiskLayout disk{
        .capacity = 983'349'514'240,
        .systemVolume = scanned,
        .hiddenParts = {
            {"File system bookkeeping", "What ext4 keeps for itself, such as its journal and the tables of its files.",
             2'100'000'000},
            {"EFI system partition",
             "A partition of its own on this disk, at /boot/efi, that the computer's firmware "
             "starts the system from.",
             6'500'000},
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
            .format = "ext4",
            .capacity = disk.capacity,
            .available = disk.available,
            .availableForImportantUsage = disk.available};
}

std::optional<App> app(std::string_view fileName) {
    const auto found =
        std::ranges::find_if(apps, [&](const App& app) { return Path::lastComponent(app.entry) == fileName; });
    return found == std::end(apps) ? std::nullopt : std::optional(*found);
}

std::optional<App> appNamed(std::string_view name) {
    const auto found = std::ranges::find_if(
        apps, [&](const App& app) { return equalIgnoringCase(app.id, name) || equalIgnoringCase(app.program, name); });
    return found == std::end(apps) ? std::nullopt : std::optional(*found);
}

std::string entryPath(const App& app, const std::string& home) {
    return app.entry.starts_with("~/") ? home + std::string(app.entry.substr(1)) : std::string(app.entry);
}

std::optional<std::string> fileContents(std::string_view fileName) {
    if (fileName == "requirements.txt") return "numpy==1.26.4\npandas==2.2.2\nscikit-learn==1.5.0\n";
    return std::nullopt;
}

} // namespace DemoData
