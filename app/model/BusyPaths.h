#pragma once

#include "core/cleanup/Cleaner.h"
#include "core/cleanup/OpenFiles.h"
#include "core/cleanup/SharedItems.h"

/// Keeping a cleanup away from what programs hold open. Callable from any thread.
namespace BusyPaths {

/// Why a path that these programs hold open was skipped.
std::string inUseMessage(const std::vector<OpenFiles::Program>& programs);

struct Split {
    SharedItems free;                ///< The items, or what is left of them.
    std::vector<CleanupRecord> busy; ///< One failed record for each path that a program holds.
};
/// Looks at every process, now.
Split splitByOpenFiles(const SharedItems& items, const Cleaner::Sizes& sizes);

/// The paths that the items would move to the Trash, in order: views of the items' own paths.
std::vector<std::string_view> pathsToMove(const SharedItems& items);

} // namespace BusyPaths
