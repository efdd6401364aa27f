#include "core/cleanup/CleanupSearch.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

bool CleanupSearch::matches(const std::vector<std::string>& words, const std::vector<std::string>& texts,
                            const std::vector<std::string>& paths) {
    if (words.empty()) return true;
    const std::string haystack = Unicode::lowercased(Strings::joined(texts, " "));
    return std::ranges::all_of(words, [&](const std::string& word) {
        return haystack.contains(word) || std::ranges::any_of(paths, [&](const std::string& path) {
                   const std::string lowered = Unicode::lowercased(path);
                   return contains(Path::components(lowered), word);
               });
    });
}
