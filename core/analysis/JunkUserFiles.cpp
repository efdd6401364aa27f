// What is old or bulky among the user's logs, downloads and screenshots.

#include "core/analysis/JunkAnalyzer.h"

#include "core/findings/TreeFindings.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/AppRegistry.h"
#include "platform/system/FileTypes.h"
#include "platform/system/Files.h"

namespace JunkAnalyzer {
namespace {

constexpr std::int64_t smallestListed = 1'000'000;
constexpr Seconds installerAge = 14 * Dates::day;
constexpr Seconds downloadAge = 180 * Dates::day;
constexpr Seconds screenshotAge = 30 * Dates::day;

constexpr std::string_view installerExtensions[] = {"dmg", "pkg", "mpkg", "iso", "xip"};
constexpr std::string_view screenshotExtensions[] = {"png", "jpg", "jpeg", "heic", "tiff", "pdf", "mov", "mp4"};

bool isFileOfType(const FileTree& tree, NodeId node, std::span<const std::string_view> extensions) {
    return !tree.isDirectory(node) &&
           contains(extensions, Strings::asciiLowercased(Path::extension(tree.nameBytes(node))));
}

bool isInstallerFile(const FileTree& tree, NodeId node) {
    return isFileOfType(tree, node, installerExtensions) || isFileOfType(tree, node, FileTypes::installerPackages());
}

/// Running a program doesn't change its date, so an AppImage the user has made executable is one they run.
bool isProgramTheUserRuns(const FileTree& tree, NodeId node) {
    return !tree.isDemo && !tree.isDirectory(node) &&
           Strings::equalIgnoringAsciiCase(Path::extension(tree.nameBytes(node)), "AppImage") &&
           Files::isExecutableFile(tree.path(node));
}

bool isScreenCapture(const FileTree& tree, NodeId node) {
    const std::string_view name = tree.nameBytes(node);
    if (tree.isDemo)
        return name.starts_with("Screenshot") || name.starts_with("Screencast") || name.starts_with("Screen Recording");
    return Files::attributeSize(tree.path(node), "com.apple.metadata:kMDItemIsScreenCapture").value_or(0) > 0;
}

void addDownloads(Downloads& found, const FileTree& tree, const std::string& folder, Date now) {
    for (NodeId node : childrenAt(tree, folder)) {
        if (tree.size(node) < smallestListed || tree.nameBytes(node).starts_with('.')) continue;
        if (isProgramTheUserRuns(tree, node)) continue;
        const bool isInstaller = isInstallerFile(tree, node);
        const std::optional<Date> date = tree.modificationDate(node);
        if (date && *date >= now - (isInstaller ? installerAge : downloadAge)) continue;

        if (isInstaller)
            found.installers.push_back(findingAt(
                tree, node,
                {.id = "installer:",
                 .subtitle = "Downloaded " + Format::relative(date, now),
                 .explanation = "An installer or disk image. Download it again from the developer if you need it."}));
        else
            found.old.push_back(findingAt(tree, node,
                                          {.id = "download:",
                                           .subtitle = "Last changed " + Format::relative(date, now),
                                           .explanation = "A download you haven't touched in over six months."}));
    }
}

} // namespace

std::vector<Finding> logs(const FileTree& tree, const std::string& home) {
    std::vector<Finding> findings;
    for (const std::string& folder : Home::places("~/Library/Logs", home)) {
        for (NodeId node : childrenAt(tree, folder)) {
            if (tree.size(node) < smallestListed || isOneOf(tree.nameBytes(node), {"JetBrains", "Google"})) continue;
            const bool isCrashReports = tree.nameEquals(node, "DiagnosticReports");
            findings.push_back(
                findingAt(tree, node,
                          {.id = "log:",
                           .title = isCrashReports ? "Crash reports" : tree.name(node),
                           .tier = Tier::safe,
                           .recommended = true,
                           .explanation = isCrashReports ? "Reports macOS saved when apps crashed."
                                                         : "Log files written by " + tree.name(node) + "."}));
        }
    }
    return findings;
}

Downloads downloads(const FileTree& tree, Date now, const std::string& home) {
    Downloads found;
    for (const std::string& folder : Home::places("~/Downloads", home))
        addDownloads(found, tree, folder, now);
    return found;
}

std::optional<std::string> screenshotSetting() {
    return AppRegistry::preference("com.apple.screencapture", "location");
}

std::string screenshotFolder(const FileTree& tree, const std::string& home,
                             const std::function<std::optional<std::string>()>& setting) {
    const std::optional<std::string> location = tree.isDemo ? std::nullopt : setting();
    // Without a setting, the Desktop: this system's own, wherever its user folders put it.
    return location ? Home::expand(*location, home) : Home::places("~/Desktop", home).front();
}

std::vector<Finding> screenshots(const FileTree& tree, Date now, const std::string& home) {
    std::vector<Finding> findings;
    for (NodeId node : childrenAt(tree, screenshotFolder(tree, home))) {
        const std::optional<Date> date = tree.modificationDate(node);
        if (date && *date < now - screenshotAge && isFileOfType(tree, node, screenshotExtensions) &&
            isScreenCapture(tree, node))
            findings.push_back(
                findingAt(tree, node, {.id = "screenshot:", .subtitle = "Taken " + Format::relative(date, now)}));
    }
    return findings;
}

} // namespace JunkAnalyzer
