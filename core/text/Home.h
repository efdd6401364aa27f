#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Home {

/// The user's home folder: absolute, free of links, without a trailing "/".
const std::string& path();

/// Replaces a lone "~" or the "~" of a leading "~/" by `home`; anything else comes back unchanged.
std::string expand(std::string_view path, std::string_view home);

/// Where to look for a place written for a Mac ("~/Library/Caches/pip"): its counterparts on this system first, then
/// the place itself, expanded, each once. A trailing "/*" stays on all of them.
std::vector<std::string> places(std::string_view path, const std::string& home);

} // namespace Home
