#pragma once

#include "core/text/Describe.h"

#include <cstddef>
#include <string>
#include <vector>

/// Some of `total` things, for a sentence: "a.ipa, b.apk and 3 more".
inline std::string describeExamples(std::vector<std::string> examples, std::size_t total) {
    if (total > examples.size()) examples.push_back(std::to_string(total - examples.size()) + " more");
    return describeList(examples);
}
