#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace PythonRecords {

/// An entry that names no package, kept by where it points.
struct Location {
    std::string place;
    std::optional<std::string> marker;

    bool operator==(const Location&) const = default;
};

/// One form for the place a package comes from, so that a project file and an environment can be compared. A path or
/// "file:" URL becomes a normal absolute path; another URL loses its VCS prefix, revision, fragment and final slashes.
std::string location(std::string_view place, const std::string& folder);

/// The canonical place under the first of `keys` that an inline table has.
std::optional<std::string> locationField(std::initializer_list<std::string_view> keys, std::string_view table,
                                         const std::string& folder);

/// A canonical place as the user may see it: the home folder as "~", a URL without its user and password.
std::string shownPlace(const std::string& place);

} // namespace PythonRecords
