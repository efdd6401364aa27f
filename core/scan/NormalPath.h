#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

/// Where the startup disk's data volume is mounted.
inline constexpr std::string_view dataVolumePath = "/System/Volumes/Data";

/// What follows `folder` in a path that is it ("") or lies inside it ("/..."), whatever the case of ASCII letters.
std::optional<std::string_view> remainderIgnoringCase(std::string_view path, std::string_view folder);

inline std::optional<std::string_view> withinDataVolume(std::string_view path) {
    return remainderIgnoringCase(path, dataVolumePath);
}

namespace Safety {

/// The top folders that lie on the data volume and are shown at "/".
inline constexpr std::array<std::string_view, 7> firmlinkedRoots = {"/Users", "/Applications", "/Library", "/private",
                                                                    "/opt",   "/usr/local",    "/Volumes"};

/// The one spelling of a path that the removal rules compare: "~" expanded to `home`; ".", "..", repeated and trailing
/// "/" resolved; lookup aliases and the data volume's prefix dropped. By text alone, and a relative path stays
/// relative.
std::string normalize(std::string_view path, std::string_view home);

} // namespace Safety
