#pragma once

#include <string>
#include <vector>

/// The filter of the review screen's search field.
namespace CleanupSearch {

/// Whether each of the lower-case words occurs in the texts or is a whole component of one of the paths.
bool matches(const std::vector<std::string>& words, const std::vector<std::string>& texts,
             const std::vector<std::string>& paths);

} // namespace CleanupSearch
