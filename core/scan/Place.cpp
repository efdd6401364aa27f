#include "core/scan/Place.h"

#include "core/scan/Permissions.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/Privacy.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/UserPlaces.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

struct Facts {
    std::string_view rawValue;
    const char* title;
    const char* detail;
    const char* symbol;
    bool onByDefault;
    std::vector<std::string_view> folders; ///< Relative to the home folder.
};

/// Stands in the table for the Trash folder, whose place is the platform's to say.
constexpr std::string_view trash = ".Trash";

const Facts& facts(Place place) {
    static const Facts table[] = {
        {"desktop",
         "Desktop",
         "Your files. Only sizes and dates are read.",
         "menubar.dock.rectangle",
         true,
         {"Desktop"}},
        {"documents", "Documents", "Your files. Only sizes and dates are read.", "doc.on.doc", true, {"Documents"}},
        {"downloads", "Downloads", "Finds old installers and downloads.", "arrow.down.circle", true, {"Downloads"}},
        {"iCloudDrive",
         "iCloud Drive",
         "Measures files kept on this Mac. Never downloads or deletes anything in iCloud.",
         "icloud",
         false,
         {"Library/Mobile Documents"}},
        {"cloudStorage",
         "Dropbox, Google Drive, OneDrive…",
         "Measures what's on this Mac. Never deletes anything in the cloud.",
         "externaldrive.connected.to.line.below",
         false,
         {"Library/CloudStorage"}},
        {"appData",
         "Other apps' data",
         "Where sandboxed apps keep their data and caches.",
         "shippingbox",
         true,
         {"Library/Containers", "Library/Group Containers"}},
        {"privateData",
         "Mail, Messages & Trash",
         "Also Safari, Photos and device backups.",
         "lock.shield",
         true,
         {"Library/Mail", "Library/Messages", "Library/Safari", trash, "Library/Application Support/MobileSync",
          "Library/Application Support/AddressBook", "Library/Calendars", "Library/Cookies", "Library/HomeKit",
          "Library/Suggestions", "Pictures/Photos Library.photoslibrary"}},
    };
    return table[std::to_underlying(place)];
}

constexpr std::string_view accessNames[] = {"allowed", "denied", "notAsked", "needsFullDiskAccess", "notPresent"};

bool anyLowerFolder(Place place, const std::string& home, auto matches) {
    return std::ranges::any_of(Places::paths(place, home),
                               [&](const std::string& folder) { return matches(Unicode::lowercased(folder)); });
}

PlaceAccess canList(const std::string& folder) {
    const auto probe = Files::probeFolder(folder);
    if (probe) return PlaceAccess::allowed;
    return probe.error().code == ENOENT ? PlaceAccess::notPresent : PlaceAccess::denied;
}

/// Each provider has a prompt of its own, so all are read, also after a refusal.
PlaceAccess probeCloudProviders(const std::string& folder) {
    const auto providers = Files::names(folder);
    if (!providers) return PlaceAccess::notPresent;
    const auto refusals = std::ranges::count_if(*providers, [&](const std::string& name) {
        return !name.starts_with('.') && canList(Path::append(folder, name)) == PlaceAccess::denied;
    });
    return refusals > 0 ? PlaceAccess::denied : PlaceAccess::allowed;
}

/// One prompt covers all containers, so reading any other app's is enough.
PlaceAccess probeContainers(const std::string& folder) {
    auto containers = Files::names(folder);
    if (!containers) return PlaceAccess::denied;
    std::ranges::sort(*containers);
    for (const std::string& name : *containers) {
        if (name.starts_with('.') || name == Privacy::ownBundleIdentifier()) continue;
        if (const std::string data = Path::append(folder, name + "/Data"); Files::exists(data)) return canList(data);
    }
    return PlaceAccess::allowed;
}

} // namespace

namespace Places {

std::string_view rawValue(Place place) {
    return facts(place).rawValue;
}
std::string_view rawValue(PlaceAccess access) {
    return accessNames[std::to_underlying(access)];
}

std::optional<Place> placeNamed(std::string_view name) {
    const auto found = std::ranges::find(allCases, name, [](Place place) { return rawValue(place); });
    return found == allCases.end() ? std::nullopt : std::optional(*found);
}

std::optional<PlaceAccess> accessNamed(std::string_view name) {
    const auto found = std::ranges::find(accessNames, name);
    return found == std::end(accessNames) ? std::nullopt : std::optional(static_cast<PlaceAccess>(found - accessNames));
}

std::string title(Place place) {
    return facts(place).title;
}
std::string detail(Place place) {
    return facts(place).detail;
}
std::string symbol(Place place) {
    return facts(place).symbol;
}
bool onByDefault(Place place) {
    return facts(place).onByDefault;
}
Protection protection(Place place) {
    return place == Place::privateData ? Protection::fullDiskAccessOnly : Protection::asks;
}

std::vector<std::string> paths(Place place, const std::string& home) {
    std::vector<std::string> result;
    for (std::string_view folder : facts(place).folders) {
        if (folder == trash) {
            result.push_back(TrashFolder::ofHome(home));
            continue;
        }
        // Where this system keeps the same things first, then the folder as a Mac names it.
        for (std::string& path : Home::places("~/" + std::string(folder), home))
            if (!contains(result, path)) result.push_back(std::move(path));
    }
    return result;
}

bool isOfThisSystem(Place place) {
    return place == Place::privateData || !std::ranges::all_of(facts(place).folders, [](std::string_view folder) {
               return UserPlaces::isSilent("~/" + std::string(folder));
           });
}

std::optional<Place> containing(std::string_view path, const std::string& home) {
    const std::string lower = Unicode::lowercased(path);
    for (Place place : allCases)
        if (anyLowerFolder(place, home, [&](const std::string& folder) { return Path::isAtOrInside(lower, folder); }))
            return place;
    return std::nullopt;
}

std::vector<Place> inside(std::string_view scannedPath, const std::string& home) {
    const std::string prefix = scannedPath == "/" ? "/" : Unicode::lowercased(scannedPath) + "/";
    std::vector<Place> places;
    for (Place place : allCases)
        if (anyLowerFolder(place, home, [&](const std::string& folder) { return folder.starts_with(prefix); }))
            places.push_back(place);
    return places;
}

bool isPresent(Place place, const std::string& home) {
    return place == Place::privateData || std::ranges::any_of(paths(place, home), Files::exists);
}

} // namespace Places

namespace PlaceAccessRequest {

PlaceAccess request(Place place, const std::string& home) {
    if (place == Place::privateData)
        return Permissions::hasFullDiskAccess() ? PlaceAccess::allowed : PlaceAccess::needsFullDiskAccess;

    const std::vector<std::string> folders = Places::paths(place, home);
    const auto present = std::ranges::find_if(folders, Files::exists);
    if (present == folders.end()) return PlaceAccess::notPresent;
    const std::string& folder = *present;
    switch (place) {
    case Place::iCloudDrive: {
        const std::string documents = folder + "/com~apple~CloudDocs";
        return canList(Files::exists(documents) ? documents : folder);
    }
    case Place::cloudStorage: return probeCloudProviders(folder);
    case Place::appData: return probeContainers(folder);
    default: return canList(folder);
    }
}

std::vector<std::string> excludedPaths(const std::set<Place>& enabled, const std::map<Place, PlaceAccess>& access,
                                       bool fullDiskAccess, const std::string& home) {
    std::vector<std::string> excluded;
    for (Place place : Places::allCases) {
        const auto answer = access.find(place);
        const bool isOpen = fullDiskAccess || (answer != access.end() && answer->second == PlaceAccess::allowed);
        if (!enabled.contains(place) || !isOpen)
            std::ranges::move(Places::paths(place, home), std::back_inserter(excluded));
    }
    return excluded;
}

} // namespace PlaceAccessRequest
