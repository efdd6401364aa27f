#include "core/cleanup/CleanupSearch.h"

#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace {

/// Where a lower-case word occurs in an ASCII text, in any letter case, from `from` on.
std::size_t findFolded(std::string_view text, std::string_view word, std::size_t from) {
    if (word.size() > text.size()) return std::string_view::npos;
    const auto same = [](char a, char b) { return Strings::asciiLower(a) == b; };
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                                   word.begin(), word.end(), same);
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

/// Compares ASCII letters in any case and every other byte as it is.
bool hasComponent(std::string_view path, std::string_view name) {
    if (name.empty() || name.contains('/')) return false;
    for (std::size_t start = findFolded(path, name, 0); start != std::string_view::npos;
         start = findFolded(path, name, start + 1)) {
        const std::size_t end = start + name.size();
        if ((start == 0 || path[start - 1] == '/') && (end == path.size() || path[end] == '/')) return true;
    }
    return false;
}

// The bytes are searched first, in any ASCII case: lower-casing changes no ASCII letter but by case and keeps a
// lower-case word as it is, so what is found there is found in the lower-case text too. Only a text beyond ASCII that
// doesn't hold the word so is lower-cased.

bool holds(std::string_view text, std::string_view word) {
    if (findFolded(text, word, 0) != std::string_view::npos) return true;
    return !Strings::isAscii(text) && Unicode::lowercased(text).contains(word);
}

bool holdsComponent(const std::string& path, std::string_view word) {
    if (hasComponent(path, word)) return true;
    return !Strings::isAscii(path) && hasComponent(Unicode::lowercased(path), word);
}

} // namespace

bool CleanupSearch::matches(const std::vector<std::string>& words, std::initializer_list<std::string_view> texts,
                            const std::vector<std::string>& paths) {
    if (words.empty()) return true;
    // The texts are searched as if joined by spaces, so a word that holds one is looked for in the whole line.
    const auto inTexts = [&](const std::string& word) {
        if (word.contains(' ')) {
            std::vector<std::string> parts(texts.begin(), texts.end());
            return Unicode::lowercased(Strings::joined(parts, " ")).contains(word);
        }
        return std::ranges::any_of(texts, [&](std::string_view text) { return holds(text, word); });
    };
    return std::ranges::all_of(words, [&](const std::string& word) {
        return inTexts(word) ||
               std::ranges::any_of(paths, [&](const std::string& path) { return holdsComponent(path, word); });
    });
}
