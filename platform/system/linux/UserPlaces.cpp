#include "platform/system/UserPlaces.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/UserFolders.h"

#include <algorithm>
#include <atomic>

namespace UserPlaces {
namespace {

constexpr std::string_view cacheHome = "$XDG_CACHE_HOME";
constexpr std::string_view configHome = "$XDG_CONFIG_HOME";
constexpr std::string_view dataHome = "$XDG_DATA_HOME";
constexpr std::string_view stateHome = "$XDG_STATE_HOME";

const std::vector<Row> table = {
    // The home's own folders, which a setting may move.
    {"~/.cache", {cacheHome}},
    {"~/.config", {configHome}},
    {"~/.local/share", {dataHome}},
    {"~/.local/state", {stateHome}},

    // Where apps keep their data.
    {"~/Library", {configHome, dataHome, stateHome}, false},
    {"~/Library/Caches", {cacheHome}, false},
    {"~/Library/Application Support", {configHome, dataHome}, false},
    // Apps write their logs where they please: among their caches, data or state, never in one shared folder.
    {"~/Library/Logs", {}},

    // The user folders.
    {"~/Desktop", {"$XDG_DESKTOP_DIR"}},
    {"~/Documents", {"$XDG_DOCUMENTS_DIR"}},
    {"~/Downloads", {"$XDG_DOWNLOAD_DIR"}},
    {"~/Movies", {"$XDG_VIDEOS_DIR"}},
    {"~/Music", {"$XDG_MUSIC_DIR"}},
    {"~/Pictures", {"$XDG_PICTURES_DIR"}},

    // Package caches.
    {"~/Library/Caches/Yarn", {"$XDG_CACHE_HOME/yarn"}},
    {"~/Library/pnpm/store", {"$XDG_DATA_HOME/pnpm/store"}},
    {"~/Library/Caches/pip", {"$XDG_CACHE_HOME/pip"}},
    {"~/Library/Caches/pipenv", {"$XDG_CACHE_HOME/pipenv"}},
    {"~/Library/Caches/pypoetry", {"$XDG_CACHE_HOME/pypoetry"}},
    {"~/Library/Caches/Homebrew", {"$XDG_CACHE_HOME/Homebrew"}},
    {"~/Library/Caches/go-build", {"$XDG_CACHE_HOME/go-build"}},
    {"~/Library/Caches/Coursier", {"$XDG_CACHE_HOME/coursier"}},
    {"~/Library/Caches/org.swift.swiftpm", {"$XDG_CACHE_HOME/org.swift.swiftpm"}},
    {"~/Library/Caches/composer", {"$XDG_CACHE_HOME/composer"}},
    {"~/Library/Caches/deno", {"$XDG_CACHE_HOME/deno"}},
    {"~/Library/Caches/node-gyp", {"$XDG_CACHE_HOME/node-gyp"}},
    {"~/Library/Caches/typescript", {"$XDG_CACHE_HOME/typescript"}},
    {"~/Library/Caches/ms-playwright", {"$XDG_CACHE_HOME/ms-playwright"}},
    {"~/Library/Caches/Cypress", {"$XDG_CACHE_HOME/Cypress"}},
    {"~/Library/Caches/electron", {"$XDG_CACHE_HOME/electron"}},
    {"~/Library/Caches/electron-builder", {"$XDG_CACHE_HOME/electron-builder"}},
    {"~/Library/Caches/ccache", {"$XDG_CACHE_HOME/ccache", "~/.ccache"}},
    {"~/Library/Caches/Mozilla.sccache", {"$XDG_CACHE_HOME/sccache"}},
    {"~/Library/Caches/CocoaPods", {}},
    {"~/Library/Caches/org.carthage.CarthageKit", {}},

    // Editors and IDEs. The IDEs write their logs into the cache folder of each version.
    {"~/Library/Application Support/Code", {"$XDG_CONFIG_HOME/Code"}},
    {"~/Library/Application Support/Cursor", {"$XDG_CONFIG_HOME/Cursor"}},
    {"~/Library/Caches/com.microsoft.VSCode.ShipIt", {}},
    {"~/Library/Caches/JetBrains", {"$XDG_CACHE_HOME/JetBrains"}},
    {"~/Library/Logs/JetBrains", {}},
    {"~/Library/Application Support/JetBrains", {"$XDG_CONFIG_HOME/JetBrains", "$XDG_DATA_HOME/JetBrains"}},
    {"~/Library/Application Support/JetBrains/Toolbox", {"$XDG_DATA_HOME/JetBrains/Toolbox"}},
    {"~/Library/Caches/Google", {"$XDG_CACHE_HOME/Google"}},
    {"~/Library/Logs/Google", {}},
    {"~/Library/Application Support/Google", {"$XDG_CONFIG_HOME/Google"}},

    // SDKs, runtimes and virtual machines.
    {"~/Library/Android", {"~/Android"}},
    {"~/Library/Android/sdk", {"~/Android/Sdk"}},
    {"~/Library/Java/JavaVirtualMachines", {"~/.jdks"}},
    {"~/Library/Application Support/fnm", {"$XDG_DATA_HOME/fnm"}},
    {"~/Library/Containers/com.docker.docker/Data/vms/0/data", {"~/.docker/desktop/vms/0/data"}},

    // Sandboxed apps' data: Flatpak's by app identifier, with its cache inside, and Snap's by name.
    {"~/Library/Containers", {"~/.var/app", "~/snap"}},

    // What only a Mac has.
    {"~/Library/Developer", {}},
    {"~/Library/Mail", {}},
    {"~/Library/Messages", {}},
    {"~/Library/Containers/com.apple.mail", {}},
    {"~/Library/Application Support/MobileSync", {}},
    {"~/Library/iTunes", {}},
    {"~/Music/iTunes", {}},
    {"~/Library/Group Containers", {}},
    {"~/Library/Mobile Documents", {}},
    {"~/Library/CloudStorage", {}},
};

constexpr std::string_view systemNamespaces[] = {"com.apple.", "org.gnome.", "org.kde.", "org.freedesktop.",
                                                 "org.xfce."};

/// The folders that xdg-user-dirs makes where no setting names them.
constexpr std::pair<std::string_view, std::string_view> userFolderDefaults[] = {
    {"XDG_DESKTOP_DIR", "Desktop"}, {"XDG_DOCUMENTS_DIR", "Documents"}, {"XDG_DOWNLOAD_DIR", "Downloads"},
    {"XDG_VIDEOS_DIR", "Videos"},   {"XDG_MUSIC_DIR", "Music"},         {"XDG_PICTURES_DIR", "Pictures"},
};

constexpr std::size_t largestUserDirsFile = 64 * 1024;

bool isOwnHome(const std::string& home) {
    return home == UserFolders::home();
}

/// A line such as `XDG_VIDEOS_DIR="$HOME/Vidéos"`; none where user-dirs.dirs has no such line.
std::optional<std::string> userFolderSetting(std::string_view name, const std::string& home) {
    const std::string settings = isOwnHome(home) ? UserFolders::configuration() : home + "/.config";
    const std::string text = Files::read(settings + "/user-dirs.dirs", largestUserDirsFile).value_or("");
    std::optional<std::string> found;
    for (const std::string_view line : Strings::lines(text)) {
        const auto setting = Strings::cut(Strings::trimmed(line), "=");
        if (!setting || Strings::trimmed(setting->before) != name) continue;
        const std::string folder =
            Strings::replaced(Strings::trimmed(Strings::trimmed(setting->after), "\""), "\\", "");
        if (folder == "$HOME") {
            found = home;
        } else if (const auto inHome = Strings::afterPrefix(folder, "$HOME/")) {
            found = Path::append(home, *inHome);
        } else if (Path::isAbsolute(folder)) {
            found = Path::standardized(folder);
        }
    }
    return found;
}

std::string userFolder(std::string_view name, const std::string& home) {
    const auto* fallback = firstWhere(userFolderDefaults, [&](const auto& row) { return row.first == name; });
    std::string folder = userFolderSetting(name, home).value_or(fallback ? Path::append(home, fallback->second) : "");
    // A folder set to the home itself is switched off; the home is no Downloads folder.
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder == home ? "" : folder;
}

/// Where a variable of the home's own folders points when nothing sets it; empty for the others.
std::string defaultFolder(std::string_view variable, const std::string& home) {
    if (variable == cacheHome) return home + "/.cache";
    if (variable == configHome) return home + "/.config";
    if (variable == dataHome) return home + "/.local/share";
    if (variable == stateHome) return home + "/.local/state";
    return "";
}

std::string baseFolder(std::string_view variable, const std::string& home) {
    if (!isOwnHome(home))
        return defaultFolder(variable, home).empty() ? userFolder(variable.substr(1), home)
                                                     : defaultFolder(variable, home);
    if (variable == cacheHome) return UserFolders::cache();
    if (variable == configHome) return UserFolders::configuration();
    if (variable == dataHome) return UserFolders::data();
    if (variable == stateHome) return UserFolders::state();
    return userFolder(variable.substr(1), home);
}

/// The folder a template names, and where a variable moved it, also the folder it names by default: a program
/// started without the variable, as from the desktop's menus, still writes there.
std::vector<std::string> expansions(std::string_view place, const std::string& home) {
    std::vector<std::string> found{expand(place, home)};
    const std::size_t end = std::min(place.find('/'), place.size());
    if (const std::string fallback = defaultFolder(place.substr(0, end), home); !fallback.empty())
        found.push_back(fallback + std::string(place.substr(end)));
    return found;
}

/// The row that holds the place, if any.
const Row* rowOf(std::string_view place) {
    const Row* best = nullptr;
    for (const Row& row : table) {
        const bool holds = place == row.mac || (row.inside && Path::isInside(place, row.mac));
        if (holds && (!best || row.mac.size() > best->mac.size())) best = &row;
    }
    return best;
}

} // namespace

std::span<const Row> rows() {
    return table;
}

std::string expand(std::string_view place, const std::string& home) {
    if (place == "~") return home;
    if (place.starts_with("~/")) return (home == "/" ? "" : home) + std::string(place.substr(1));
    if (!place.starts_with('$')) return std::string(place);
    const std::size_t end = std::min(place.find('/'), place.size());
    const std::string base = baseFolder(place.substr(0, end), home);
    return base.empty() ? "" : base + std::string(place.substr(end));
}

std::vector<std::string> counterparts(std::string_view macPlace, const std::string& home) {
    const std::string_view everyChild = "/*";
    const bool isOfChildren = macPlace.ends_with(everyChild);
    const std::string_view place = isOfChildren ? macPlace.substr(0, macPlace.size() - everyChild.size()) : macPlace;
    const Row* row = rowOf(place);
    if (!row) return {};

    std::vector<std::string> found;
    for (const std::string_view here : row->here) {
        for (std::string folder : expansions(here, home)) {
            if (folder.empty()) continue;
            folder += place.substr(row->mac.size());
            if (isOfChildren) folder += everyChild;
            if (!contains(found, folder)) found.push_back(std::move(folder));
        }
    }
    return found;
}

bool isSilent(std::string_view macPlace) {
    const Row* row = rowOf(macPlace);
    return row && row->here.empty();
}

namespace {

std::atomic<bool> pretendsAppBundles = false;

} // namespace

bool hasAppBundles() {
    return pretendsAppBundles;
}

void pretendAppBundles(bool pretending) {
    pretendsAppBundles = pretending;
}

bool isSystemIdentifier(std::string_view lowerID) {
    return std::ranges::any_of(systemNamespaces, [&](std::string_view prefix) { return lowerID.starts_with(prefix); });
}

std::vector<AppFolder> unpackedAppFolders(const std::string& home) {
    // Toolbox keeps a channel and a build below each app; a snap has its revisions below it.
    return {
        {expand("$XDG_DATA_HOME/JetBrains/Toolbox/apps", home), 2},
        {"/opt", 1},
        {expand("~/snap", home), 1},
        {"/snap", 1},
    };
}

} // namespace UserPlaces
