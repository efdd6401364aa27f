#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Where this system keeps what the analyses look for in a Mac's own places of the home folder. A Mac place is written
/// as the analyses write it, from "~" ("~/Library/Caches/pip"); a trailing "/*" stays on every counterpart.
namespace UserPlaces {

/// One translation. A place in `here` begins with "~" or with one of "$XDG_CACHE_HOME", "$XDG_CONFIG_HOME",
/// "$XDG_DATA_HOME", "$XDG_STATE_HOME" or a user folder of user-dirs.dirs ("$XDG_VIDEOS_DIR"); none means that
/// nothing here stands for the Mac place.
struct Row {
    std::string_view mac;
    std::vector<std::string_view> here;
    /// Whether the row also speaks for the places inside `mac`, each keeping the rest of its path.
    bool inside = true;
};

/// The one table. Where several rows hold a place, the longest `mac` counts.
std::span<const Row> rows();

/// The counterparts of a place, absolute, in the order to look in them: empty where nothing stands for it here.
/// The home folder's own variables count only for the home folder of the process; another home gets the defaults.
/// A folder that a variable moves is looked for first where it points, then where it lies by default.
std::vector<std::string> counterparts(std::string_view macPlace, const std::string& home);

/// Whether nothing here stands for the Mac place: what lies there is only ever a Mac's.
bool isSilent(std::string_view macPlace);

/// A template of `Row::here` made absolute; empty for a user folder that is switched off (set to the home folder).
std::string expand(std::string_view place, const std::string& home);

/// Whether apps are bundles that describe themselves in an Info.plist, as on a Mac. Never here, where an installed
/// app is its desktop entry: no bundle's Info.plist is read, nor an Xcode copy's.
bool hasAppBundles();

/// For tests of the engines that read bundles: makes `hasAppBundles` answer as a Mac would, until called again.
void pretendAppBundles(bool pretending);

/// Whether an identifier in lower case names a part of the system or the desktop: counts as Apple's own.
bool isSystemIdentifier(std::string_view lowerID);

/// A folder in which apps are installed by unpacking them, and how many levels of folders below it are looked at.
struct AppFolder {
    std::string path;
    int levelsBelow;
};

/// Where IDEs and the like are unpacked here, beside the application folders.
std::vector<AppFolder> unpackedAppFolders(const std::string& home);

} // namespace UserPlaces
