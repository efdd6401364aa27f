#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The text routines that the readers of pin files and other small configuration files share.
namespace VersionPins {

/// The words of each line that has any. A "#" starts a comment, also inside quotes.
std::vector<std::vector<std::string>> lines(std::string_view text);

/// The line up to its first "#" outside single or double quotes. There are no escape characters.
std::string_view withoutComment(std::string_view line);

} // namespace VersionPins
