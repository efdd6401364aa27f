#pragma once

#include "core/analysis/LibraryIndex.h"
#include "core/findings/Report.h"

#include <stop_token>

namespace AppsAnalyzer {

/// The group that leftovers are shown in, without sections.
FindingGroup noLeftovers();

/// The Library items that are named after an app of which there is no sign: one section per identifier, largest
/// first. `installedIDs` are in lower case. When stopped, returns what it has found so far.
FindingGroup findLeftovers(const LibraryIndex& index, const FileTree& tree, const StringSet& installedIDs,
                           const std::string& home, AppLookup& lookup, std::stop_token stop = {});

} // namespace AppsAnalyzer
