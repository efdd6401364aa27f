#pragma once

#include "core/memory/BackgroundEntry.h"
#include "core/processes/LaunchJobs.h"

#include <expected>

/// Why a program that was shown a while ago must not be acted on.
enum class ProgramChange {
    gone,     ///< It no longer runs.
    replaced, ///< It was started again, or its process ID now belongs to another program.
    inUse,    ///< It has opened a window.
};

/// The very same program as the latest sample has it, or what has changed.
template <class Program>
using Recheck = std::expected<Program, ProgramChange>;

/// Never answers `inUse`.
Recheck<MemoryConsumer> recheck(const MemoryConsumer& shown, const std::vector<MemoryConsumer>& fresh);

/// A launchd job that is no app is found by its label, since launchd may have started it again under another ID.
Recheck<BackgroundEntry> recheck(const BackgroundEntry& shown, const std::vector<BackgroundEntry>& background,
                                 const std::vector<MemoryConsumer>& apps, const JobLabels& jobs);
