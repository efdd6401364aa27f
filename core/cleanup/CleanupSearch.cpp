#include "core/cleanup/CleanupSearch.h"

#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace {

bool hasComponent(std::string_view path, std::string_view name) {
    if (name.empty() || name.contains('/')) return false;
    for (std::size_t start = path.find(name); start != std::string_view::npos; start = path.find(name, start + 1)) {
        const std::size_t end = start + name.size();
        if ((start == 0 || path[start - 1] == '/') && (end == path.size() || path[end] == '/')) return true;
    }
    return false;
}

} // namespace

bool CleanupSearch::matches(const std::vector<std::string>& words, const std::vector<std::string>& texts,
                            const std::vector<std::string>& paths) {
    if (words.empty()) return true;
    const std::string haystack = Unicode::lowercased(Strings::joined(texts, " "));
    return std::ranges::all_of(words, [&](const std::string& word) {
        const auto holdsWord = [&](const std::string& path) { return hasComponent(Unicode::lowercased(path), word); };
        return haystack.contains(word) || std::ranges::any_of(paths, holdsWord);
    });
}
