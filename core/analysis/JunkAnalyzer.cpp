#include "core/analysis/JunkAnalyzer.h"

#include "core/analysis/SystemLeftovers.h"
#include "core/findings/ScanCoverage.h"
#include "core/text/Home.h"
#include "platform/system/Wording.h"

namespace JunkAnalyzer {
namespace {

struct GroupTexts {
    std::string_view id;
    std::string_view title;
    std::string_view symbol;
    std::string_view explanation;
};

constexpr GroupTexts groupOrder[] = {
    {"app-caches", "App caches", "internaldrive",
     "Temporary files apps keep to work faster. Apps recreate what they need, so you don't lose anything — a few "
     "things may load a bit slower the first time."},
    {"logs", "Logs & crash reports", "doc.text.magnifyingglass",
     "Diagnostic logs and crash reports. Only useful when troubleshooting a problem."},
    {"installers", "Installers & disk images", "opticaldiscdrive",
     "Installer files (.dmg, .pkg, .xip) in your Downloads folder. Once an app is installed you rarely need its "
     "installer."},
    {"downloads", "Old downloads", "arrow.down.circle",
     "Files in your Downloads folder you haven't touched in months."},
    {"screenshots", "Old screenshots & recordings", "camera.viewfinder",
     "Screenshots and screen recordings older than a month."},
    {"devices", "iPhone & iPad backups and updates", "iphone",
     "Local backups of your devices and downloaded iOS updates. Backups can be tens of GB; keep the ones you need."},
    {"mail", "Mail attachments", "paperclip",
     "Copies of attachments you opened in Mail. The originals stay in your email."},
    {"system-leftovers", "Old macOS & system files", "clock.badge.xmark",
     "macOS installers, old update downloads and other things macOS leaves behind after upgrades or deleted accounts. "
     "Most belong to the system: the app shows where they are, and Finder asks for your password to remove them."},
    {"trash", "Trash", "trash", "Files you already deleted. Emptying the Trash removes them for good."},
    {"messages", "Messages attachments", "message",
     "Photos and files from your conversations. Remove them in System Settings so Messages stays consistent."},
};

FindingGroup makeGroup(const GroupTexts& texts, std::vector<Finding> findings) {
    sortLargestFirstThenByPath(findings);
    return {.id = std::string(texts.id),
            .title = Wording::local(texts.title),
            .symbol = std::string(texts.symbol),
            .explanation = Wording::local(texts.explanation),
            .sections = {{.id = std::string(texts.id), .findings = std::move(findings)}}};
}

} // namespace

Report analyze(const FileTree& tree, const std::vector<InstalledApp>& apps, const StringSet& leftoverPaths, Date now,
               const std::string& home, std::stop_token stop) {
    const Downloads downloaded = downloads(tree, now, home);
    const std::map<std::string_view, std::vector<Finding>> found{
        {"app-caches", appCaches(tree, apps, leftoverPaths, home, {}, stop)},
        {"logs", logs(tree, home)},
        {"installers", downloaded.installers},
        {"downloads", downloaded.old},
        {"screenshots", screenshots(tree, now, home)},
        {"devices", deviceBackups(tree, now, home)},
        {"mail", mailDownloads(tree, home)},
        {"system-leftovers", SystemLeftovers::findings(tree)},
        {"trash", trash(tree, home)},
        {"messages", messagesAttachments(tree, home)},
    };
    Report report(mapped(groupOrder, [&](const GroupTexts& texts) { return makeGroup(texts, found.at(texts.id)); }));
    return ScanCoverage::reviewUnscanned(std::move(report), tree, home);
}

} // namespace JunkAnalyzer
