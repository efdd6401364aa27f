#include "core/processes/AppPresence.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"

#include <algorithm>

namespace {

AppPresence::Kind kindOf(ActivationPolicy policy) {
    if (policy == ActivationPolicy::regular) return AppPresence::Kind::regular;
    return policy == ActivationPolicy::accessory ? AppPresence::Kind::menuBar : AppPresence::Kind::background;
}

} // namespace

MemoryConsumer::RunningApps AppPresence::runningApps(const std::vector<RunningApplication>& apps) {
    MemoryConsumer::RunningApps running;
    for (const RunningApplication& app : apps) {
        if (app.bundlePath.empty()) continue;
        const std::string_view name =
            app.name.empty() ? Path::withoutExtension(Path::lastComponent(app.bundlePath)) : app.name;
        running[app.pid()] = {app.bundlePath, std::string(name), app.policy == ActivationPolicy::regular, app.bundleID,
                              app.takesCloseRequests};
    }
    return running;
}

AppPresences AppPresence::current(const std::optional<WindowCounts>& windows,
                                  const std::vector<RunningApplication>& apps) {
    AppPresences presences;
    std::map<std::string, std::int64_t> windowsOfHelpers;
    for (const RunningApplication& app : apps) {
        if (app.bundlePath.empty()) continue;
        const std::int64_t count = windows && windows->contains(app.pid()) ? windows->at(app.pid()) : 0;
        const auto outerApp = ProcessMemory::outermostApp(app.bundlePath + '/');
        if (outerApp != app.bundlePath && app.policy != ActivationPolicy::regular) {
            if (outerApp) windowsOfHelpers[*outerApp] += count;
            continue;
        }
        const Kind kind = kindOf(app.policy);
        AppPresence& presence = presences.try_emplace(app.bundlePath, kind, 0, windows.has_value()).first->second;
        presence.kind = std::min(presence.kind, kind);
        presence.windows += count;
    }
    for (const auto& [outerApp, count] : windowsOfHelpers)
        if (AppPresence* presence = lookUp(presences, outerApp)) presence->windows += count;
    return presences;
}
