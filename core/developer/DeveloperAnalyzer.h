#pragma once

#include "core/developer/DeveloperSettings.h"
#include "core/findings/Report.h"
#include "core/scan/FileTree.h"

#include <stop_token>
#include <string>
#include <vector>

/// Turns a finished scan into the report of the Developer screen. Reads the tree and a few small files; runs and
/// writes nothing.
namespace DeveloperAnalyzer {

/// The report, already reviewed for folders that were not fully scanned. A stopped analysis gives a report without
/// groups, never a partial one.
Report analyze(const FileTree& tree, const DeveloperSettings& settings, std::stop_token stop = {});

/// The paths that belong to developer tools, each once: those of the report's findings, and every folder of the
/// catalog for the home that is in the tree, however small.
std::vector<std::string> developerPaths(const FileTree& tree, const Report& report, const std::string& home);

} // namespace DeveloperAnalyzer
