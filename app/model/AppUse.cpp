#include "app/model/AppUse.h"

#include "core/analysis/AppBundles.h"
#include "core/cleanup/CleanupPlan.h"
#include "core/text/Home.h"
#include "platform/base/Strings.h"

namespace {

template <class Items>
AppUse useOf(const Items& items, const Ownership& ownership) {
    AppUse use;
    for (const CleanupItem& item : items) {
        use.ids.insert(item.bundleIDs.begin(), item.bundleIDs.end());
        if (item.action != CleanupAction::moveToTrash) continue;
        for (const std::string& path : item.paths) {
            use.paths.insert(path);
            const std::vector<std::string>& owners = ownership.bundleIDs(path);
            use.ids.insert(owners.begin(), owners.end());
        }
    }
    return use;
}

} // namespace

AppUse AppUse::of(std::span<const CleanupItem> items, const Ownership& ownership) {
    return useOf(items, ownership);
}

AppUse AppUse::of(const SharedItems& items, const Ownership& ownership) {
    return useOf(items, ownership);
}

bool AppUse::isUsedBy(const RunningApplication& app) const {
    if (app.bundleID && ids.contains(*app.bundleID)) return true;
    if (app.bundlePath.empty()) return false;

    const bool isBackgroundOnly = app.policy == ActivationPolicy::prohibited;
    if (!isBackgroundOnly)
        if (const auto outer = outerAppID(app.bundlePath); outer && ids.contains(*outer)) return true;

    for (std::optional<std::string_view> path = app.bundlePath; path; path = CleanupPlan::parent(*path)) {
        if (!paths.contains(*path)) continue;
        const bool goesWithItsApp = isBackgroundOnly && *path != app.bundlePath && path->ends_with(".app");
        return !goesWithItsApp;
    }
    return false;
}

std::optional<std::string> outerAppID(std::string_view path) {
    static StringMap<std::optional<std::string>> outerAppIDs;

    const auto halves = Strings::cut(path, ".app/");
    if (!halves) return std::nullopt;
    const auto [entry, isNew] = outerAppIDs.try_emplace(std::string(halves->before) + ".app");
    if (isNew)
        if (const auto app = AppsAnalyzer::appOnDisk(entry->first, Home::path())) entry->second = app->bundleID;
    return entry->second;
}
