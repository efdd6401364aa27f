#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// The filter of the review screen's search field.
namespace CleanupSearch {

/// Whether each of the lower-case words occurs in the texts or is a whole component of one of the paths.
/// Texts and paths in ASCII are compared as they are, without making a lower-case copy.
bool matches(const std::vector<std::string>& words, std::initializer_list<std::string_view> texts,
             const std::vector<std::string>& paths);

} // namespace CleanupSearch
