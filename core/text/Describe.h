#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Names joined for a sentence: "A", "A and B", "A, B and C".
std::string describeList(const std::vector<std::string>& names);

/// Names as the subject of a sentence: "A is", "A, B are".
std::string namesAre(const std::vector<std::string>& names);

/// At most `limit` paths as `Format::path` shows them, and how many were left out: "~/a, /b and 2 more".
std::string describePaths(const std::vector<std::string>& paths, std::size_t limit);
