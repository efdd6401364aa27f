#include "core/memory/Recheck.h"

#include <algorithm>

namespace {

/// The label that an entry is found again by, when it is a launchd job and no app.
std::optional<std::string_view> ownLabel(const BackgroundEntry& entry) {
    if (entry.consumer.isApp() || !entry.ownJob) return std::nullopt;
    return entry.ownJob->label;
}

Recheck<BackgroundEntry> recheckJob(std::string_view label, const std::vector<BackgroundEntry>& background,
                                    const std::vector<MemoryConsumer>& apps, const JobLabels& jobs) {
    for (const BackgroundEntry& entry : background) {
        if (ownLabel(entry) == label) return entry;
    }
    const bool isInUse = std::ranges::any_of(apps, [&](const MemoryConsumer& app) {
        const auto job = app.root() ? jobs.find(app.root()->pid) : jobs.end();
        return job != jobs.end() && job->second == label;
    });
    return std::unexpected(isInUse ? ProgramChange::inUse : ProgramChange::gone);
}

} // namespace

Recheck<MemoryConsumer> recheck(const MemoryConsumer& shown, const std::vector<MemoryConsumer>& fresh) {
    const auto found = std::ranges::find(fresh, shown.id, &MemoryConsumer::id);
    if (found == fresh.end()) return std::unexpected(ProgramChange::gone);
    if (!shown.isSameProgram(*found)) return std::unexpected(ProgramChange::replaced);
    return *found;
}

Recheck<BackgroundEntry> recheck(const BackgroundEntry& shown, const std::vector<BackgroundEntry>& background,
                                 const std::vector<MemoryConsumer>& apps, const JobLabels& jobs) {
    if (const auto label = ownLabel(shown)) return recheckJob(*label, background, apps, jobs);

    const auto found = std::ranges::find(background, shown.id(), &BackgroundEntry::id);
    if (found == background.end()) {
        const auto app = recheck(shown.consumer, apps);
        return std::unexpected(app ? ProgramChange::inUse : app.error());
    }
    if (!shown.consumer.isSameProgram(found->consumer)) return std::unexpected(ProgramChange::replaced);
    return *found;
}
