#pragma once

#include "core/analysis/AppsReport.h"
#include "core/scan/FileTree.h"
#include "platform/base/Collections.h"

#include <functional>
#include <stop_token>

/// Finds what can usually be removed without losing work. Every function looks in the home it is given, and a place
/// that the tree does not hold simply yields nothing.
namespace JunkAnalyzer {

/// The whole junk report, reviewed for the parts of `home` that were not scanned. `leftoverPaths` are the paths that
/// the apps report already offers. Stopping cuts only the app caches short.
Report analyze(const FileTree& tree, const std::vector<InstalledApp>& apps, const StringSet& leftoverPaths, Date now,
               const std::string& home, std::stop_token stop = {});

// The steps of the analysis. Each lists its findings in the order of the folder it reads.

/// An app that can own a cache folder.
using Owner = KnownApp;

/// The folders of ~/Library/Caches. `appsOutsideScan`, when given, stands in for listing the application folders.
std::vector<Finding> appCaches(const FileTree& tree, const std::vector<InstalledApp>& apps,
                               const StringSet& leftoverPaths, const std::string& home,
                               const std::optional<std::vector<Owner>>& appsOutsideScan = {},
                               std::stop_token stop = {});

std::vector<Finding> logs(const FileTree& tree, const std::string& home);

struct Downloads {
    std::vector<Finding> installers;
    std::vector<Finding> old;
};
Downloads downloads(const FileTree& tree, Date now, const std::string& home);

std::vector<Finding> screenshots(const FileTree& tree, Date now, const std::string& home);

/// Where the screenshot tool saves, as its own setting says; none where it has none.
std::optional<std::string> screenshotSetting();

/// The folder that `screenshots` looks in: the setting, with "~" for the home folder, else the Desktop. The sample
/// keeps its screenshots on its Desktop and never asks for the setting.
std::string screenshotFolder(const FileTree& tree, const std::string& home,
                             const std::function<std::optional<std::string>()>& setting = screenshotSetting);

/// Backups, then software updates, then old iOS apps.
std::vector<Finding> deviceBackups(const FileTree& tree, Date now, const std::string& home);

std::vector<Finding> mailDownloads(const FileTree& tree, const std::string& home);
std::vector<Finding> messagesAttachments(const FileTree& tree, const std::string& home);
std::vector<Finding> trash(const FileTree& tree, const std::string& home);
std::vector<Finding> macOSInstallers(const FileTree& tree);

} // namespace JunkAnalyzer
