#include "platform/system/AppRegistry.h"

#include "platform/system/linux/InstalledApps.h"

namespace AppRegistry {

std::optional<std::string> pathOfApp(std::string_view bundleID) {
    const auto apps = InstalledApps::current();
    const DesktopEntry* entry = apps->withID(bundleID);
    return entry ? std::optional(entry->path) : std::nullopt;
}

// No desktop keeps a common record of when apps were used, nor a common store of their preferences.

std::optional<Date> lastUsed(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> preference(std::string_view, std::string_view) {
    return std::nullopt;
}

bool isPreferenceOn(std::string_view, std::string_view) {
    return false;
}

} // namespace AppRegistry
