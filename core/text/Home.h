#pragma once

#include <string>
#include <string_view>

namespace Home {

/// The user's home folder: absolute, free of links, without a trailing "/".
const std::string& path();

/// Replaces a lone "~" or the "~" of a leading "~/" by the home folder; anything else comes back unchanged.
std::string expand(std::string_view path);

/// The same for a given home folder.
std::string expand(std::string_view path, std::string_view home);

} // namespace Home
