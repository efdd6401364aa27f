#include "platform/system/AppRegistry.h"

#include "platform/base/Strings.h"
#include "platform/system/linux/InstalledApps.h"

namespace AppRegistry {

std::optional<std::string> pathOfApp(std::string_view bundleID) {
    const auto app = appNamed(bundleID);
    return app ? std::optional(app->path) : std::nullopt;
}

std::optional<NamedApp> appNamed(std::string_view name) {
    const auto apps = InstalledApps::current();
    const DesktopEntry* entry = apps->withID(name);
    // The index of window classes also holds the entries' own names and the names of their programs.
    if (!entry) entry = apps->withWindowClass(Strings::asciiLowercased(name));
    if (!entry) return std::nullopt;
    return NamedApp{
        .path = entry->path, .name = entry->name.empty() ? entry->id() : entry->name, .identifier = entry->id()};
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
