#pragma once

#include "core/scan/FileTree.h"
#include "core/scan/StartupDiskLayout.h"
#include "core/scan/VolumeInfo.h"
#include "platform/base/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The made-up computer that lets the user look around before scanning. Analyses of its tree (`isDemo`) take from here
/// what they would otherwise read from the real machine.
namespace DemoData {

/// The sample disk, with its home folder at `home` and every date counted back from `now`.
FileTree tree(const std::string& home, Date now);

/// The disk and the volume that go with a sample tree of `scanned` allocated bytes.
StartupDiskLayout layout(std::int64_t scanned);
VolumeInfo volume(std::int64_t scanned);

/// An app of the sample, as its desktop entry gives it.
struct App {
    std::string_view entry; ///< The entry's path; one that begins with "~" lies in the home folder.
    std::string_view id;    ///< The entry's name without ".desktop".
    std::string_view name;
    std::string_view program;
    std::string_view version;
    double openedDaysAgo;
};

/// The sample app whose desktop entry has this file name ("code.desktop").
std::optional<App> app(std::string_view fileName);

/// The sample app whose identifier or program is `name`, whatever its letter case: what the system's own list
/// of apps would answer for the sample.
std::optional<App> appNamed(std::string_view name);

/// Where the app's desktop entry lies in a sample whose home is `home`.
std::string entryPath(const App& app, const std::string& home);

/// The text of a sample file, by its name alone.
std::optional<std::string> fileContents(std::string_view fileName);

/// One entry of a sample disk.
struct Spec {
    std::string name;
    double age = 0; ///< In days.
    bool isFolder = false;
    std::vector<Spec> children;
    double gigabytes = 0;
    std::optional<double> logicalGigabytes; ///< When it differs from the allocated size.
};

/// The description of the sample disk.
Spec spec(const std::string& home);

/// A finished sample tree of the children of `root`, numbered breadth first.
FileTree build(const Spec& root, Date now);

} // namespace DemoData
