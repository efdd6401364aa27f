#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// The folders of the home that the system guards behind privacy prompts or Full Disk Access.
enum class Place { desktop, documents, downloads, iCloudDrive, cloudStorage, appData, privateData };

/// What is known of access to a place.
enum class PlaceAccess { allowed, denied, notAsked, needsFullDiskAccess, notPresent };

namespace Places {

enum class Protection { asks, fullDiskAccessOnly };

inline constexpr std::array allCases = {Place::desktop,      Place::documents, Place::downloads,  Place::iCloudDrive,
                                        Place::cloudStorage, Place::appData,   Place::privateData};

/// The stored forms, which are the enumerators' names, and the way back.
std::string_view rawValue(Place place);
std::string_view rawValue(PlaceAccess access);
std::optional<Place> placeNamed(std::string_view rawValue);
std::optional<PlaceAccess> accessNamed(std::string_view rawValue);

std::string title(Place place);
std::string detail(Place place);
std::string symbol(Place place);
bool onByDefault(Place place);
Protection protection(Place place);

/// The place's folders.
std::vector<std::string> paths(Place place, const std::string& home);

/// The first place with a folder that is or holds this normalized path, whatever the letter case.
std::optional<Place> containing(std::string_view path, const std::string& home);

/// The places with a folder strictly inside the scanned path.
std::vector<Place> inside(std::string_view scannedPath, const std::string& home);

/// Whether this system keeps anything in the place: one whose folders are only ever a Mac's is never offered.
bool isOfThisSystem(Place place);

/// Whether the home holds one of the place's folders. `privateData` always counts as present.
bool isPresent(Place place, const std::string& home);

} // namespace Places

namespace PlaceAccessRequest {

/// Reads the place once, so that a privacy prompt comes now and not during a scan. Blocks until it is answered.
PlaceAccess request(Place place, const std::string& home);

/// The folders a scan must not enter: those of every place that is switched off or not known to be readable.
std::vector<std::string> excludedPaths(const std::set<Place>& enabled, const std::map<Place, PlaceAccess>& access,
                                       bool fullDiskAccess, const std::string& home);

} // namespace PlaceAccessRequest
