#include "platform/system/AppRegistry.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"
#include "platform/system/linux/InstalledApps.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace AppRegistry {
namespace {

constexpr Seconds flatpakListAge = 60;
constexpr Seconds flatpakListTimeout = 10;

/// The Flatpak apps that Flatpak itself lists, those without a desktop entry included; empty where it isn't installed.
/// An analysis asks for each folder of app data, so a listing serves for a while, as long as the search path stays.
std::shared_ptr<const StringSet> listedFlatpaks() {
    struct Listing {
        std::mutex lock;
        std::optional<Date> read;
        std::string searchPath;
        std::optional<std::string> program;
        std::shared_ptr<const StringSet> ids = std::make_shared<const StringSet>();
    };
    // Never destroyed: an analysis may still be running while the program exits.
    static auto& listing = *new Listing;
    const std::scoped_lock guard(listing.lock);
    const Date now = Dates::now();
    const char* searchPath = std::getenv("PATH");
    const bool isFresh = listing.read && now >= *listing.read && now - *listing.read < flatpakListAge;
    if (isFresh && listing.searchPath == (searchPath ? searchPath : "")) return listing.ids;
    const auto flatpak = Subprocess::find("flatpak");
    if (isFresh && listing.program == flatpak) return listing.ids;

    listing.read = now;
    listing.searchPath = searchPath ? searchPath : "";
    listing.program = flatpak;
    auto ids = std::make_shared<StringSet>();
    listing.ids = ids;
    if (!flatpak) return listing.ids;
    const Subprocess::Result result = Subprocess::run(*flatpak, {"list", "--app", "--columns=application"},
                                                      {.timeout = flatpakListTimeout, .separateErrors = true});
    if (result.status != 0) return listing.ids;
    for (const std::string_view line : Strings::lines(result.output))
        if (const std::string_view id = Strings::trimmed(line); !id.empty()) ids->insert(std::string(id));
    return listing.ids;
}

/// The installed apps that a `OneReading` of this thread holds.
thread_local std::shared_ptr<const InstalledApps> oneReading;

std::shared_ptr<const InstalledApps> installedApps() {
    return oneReading ? oneReading : InstalledApps::current();
}

/// Where Flatpak keeps an app it lists.
std::string flatpakFolder(std::string_view id) {
    const std::string own = UserFolders::data() + "/flatpak/app/" + std::string(id);
    const std::string shared = "/var/lib/flatpak/app/" + std::string(id);
    return Files::exists(own) || !Files::exists(shared) ? own : shared;
}

} // namespace

OneReading::OneReading() : isOutermost_(!oneReading) {
    if (isOutermost_) oneReading = InstalledApps::current();
}

OneReading::~OneReading() {
    if (isOutermost_) oneReading.reset();
}

std::optional<std::string> pathOfApp(std::string_view bundleID) {
    if (const auto app = appNamed(bundleID)) return app->path;
    const auto flatpaks = listedFlatpaks();
    const auto listed = std::ranges::find_if(
        *flatpaks, [&](const std::string& id) { return Strings::equalIgnoringAsciiCase(id, bundleID); });
    return listed != flatpaks->end() ? std::optional(flatpakFolder(*listed)) : std::nullopt;
}

std::optional<NamedApp> appNamed(std::string_view name) {
    const auto apps = installedApps();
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
