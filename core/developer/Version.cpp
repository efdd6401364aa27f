#include "core/developer/Version.h"

#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace {

constexpr std::string_view prereleaseWords[] = {"alpha", "beta", "preview",  "pre",     "rc",
                                                "dev",   "ea",   "snapshot", "nightly", "canary"};
/// These mark a prerelease only directly after the number.
constexpr std::string_view prereleaseLetters[] = {"a", "b"};

bool hasPrereleaseWord(std::string_view lowerName) {
    std::size_t wordStart = 0;
    for (std::size_t at = 0; at < lowerName.size();) {
        const auto character = Strings::firstCodePoint(lowerName.substr(at));
        if (!Unicode::isLetter(character.value) && !Unicode::isNumber(character.value)) {
            if (Version::isPrereleaseWord(lowerName.substr(wordStart, at - wordStart))) return true;
            wordStart = at + character.size;
        }
        at += character.size;
    }
    return Version::isPrereleaseWord(lowerName.substr(wordStart));
}

} // namespace

Version Version::fromName(std::string_view name) {
    Version version;
    std::string_view rest(std::ranges::find_if(name, Strings::isDigit), name.end());
    while (!rest.empty() && Strings::isDigit(rest.front())) {
        const std::string_view digits(rest.begin(), std::ranges::find_if_not(rest, Strings::isDigit));
        version.parts.push_back(Strings::wholeNumber(digits).value_or(0));
        rest.remove_prefix(digits.size());
        if (rest.starts_with('.')) rest.remove_prefix(1);
    }
    version.isPrerelease = hasPrereleaseWord(Unicode::lowercased(name)) || isPrereleaseSuffix(rest);
    return version;
}

bool Version::isPrereleaseWord(std::string_view word) {
    return std::ranges::any_of(prereleaseWords, [&](std::string_view known) {
        const auto rest = Strings::afterPrefix(word, known);
        return rest && std::ranges::all_of(*rest, Strings::isDigit);
    });
}

bool Version::isPrereleaseSuffix(std::string_view suffix) {
    if (suffix.find_first_of("-._") == 0) suffix.remove_prefix(1);
    const std::string text = Unicode::lowercased(suffix);
    const auto beginsText = [&](std::string_view word) {
        const auto rest = Strings::afterPrefix(text, word);
        return rest && (rest->empty() || rest->find_first_of("-._+") == 0 ||
                        Unicode::isNumber(Strings::firstCodePoint(*rest).value));
    };
    return std::ranges::any_of(prereleaseWords, beginsText) || std::ranges::any_of(prereleaseLetters, beginsText);
}

std::weak_ordering Version::operator<=>(const Version& other) const {
    for (std::size_t i = 0; i < std::max(parts.size(), other.parts.size()); ++i) {
        const std::int64_t mine = i < parts.size() ? parts[i] : 0;
        const std::int64_t theirs = i < other.parts.size() ? other.parts[i] : 0;
        if (mine != theirs) return mine <=> theirs;
    }
    return std::weak_ordering::equivalent;
}

std::string Version::text(std::size_t mostParts) const {
    std::string result;
    for (std::size_t i = 0; i < std::min(parts.size(), mostParts); ++i)
        result += (i == 0 ? "" : ".") + std::to_string(parts[i]);
    return result;
}
