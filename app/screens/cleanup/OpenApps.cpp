#include "app/screens/cleanup/OpenApps.h"

#include "platform/base/Unicode.h"

#include <set>

namespace {

std::vector<OpenFiles::Program> blockingByName(const OpenFiles::ProgramsByPath& programs) {
    std::set<OpenFiles::Program> distinct;
    for (const auto& [path, holders] : programs)
        for (OpenFiles::Program& program : OpenFiles::blocking(holders, path))
            distinct.insert(std::move(program));
    std::vector<OpenFiles::Program> sorted(distinct.begin(), distinct.end());
    std::ranges::stable_sort(sorted, {}, [](const OpenFiles::Program& program) { return Unicode::nfc(program.name); });
    return sorted;
}

} // namespace

OpenApps openApps(std::vector<RunningApplication> running, const OpenFiles::ProgramsByPath& programs) {
    OpenApps open{.apps = std::move(running)};
    for (const RunningApplication& app : open.apps)
        open.names.push_back(app.name.empty() ? app.bundleID.value_or("An app") : app.name);

    for (const OpenFiles::Program& program : blockingByName(programs)) {
        const auto app = RunningApps::find(program.pid);
        const bool canQuit = app && app->policy != ActivationPolicy::prohibited;
        if (canQuit && !contains(mapped(open.apps, &RunningApplication::pid), program.pid)) open.apps.push_back(*app);
        if (!contains(open.names, program.name)) open.names.push_back(program.name);
    }
    return open;
}
