#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Safety {

/// The top folders that lie on the data volume and are shown at "/".
inline constexpr std::array<std::string_view, 7> firmlinkedRoots = {"/Users", "/Applications", "/Library", "/private",
                                                                    "/opt", "/usr/local", "/Volumes"};

/// The one spelling of a path that the removal rules compare: "~" expanded; ".", "..", repeated and trailing "/"
/// resolved; lookup aliases and the data volume's prefix dropped. By text alone, and a relative path stays relative.
std::string normalize(std::string_view path);

} // namespace Safety
