#include "core/memory/BackgroundAnalyzer.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace BackgroundAnalyzer {
namespace {

// clang-format off
constexpr std::string_view updaterPieces[] = {
    "update", "updater", "autoupdate", "autoupdater", "softwareupdate", "liveupdate", "shipit", "sparkle", "keystone",
    "ksfetch", "ksadmin", "ksinstall", "googlesoftwareupdate", "googleupdater", "msupdate",
};
// clang-format on
constexpr std::string_view updaterWords[] = {"update", "updater", "autoupdate", "autoupdater"};

char32_t base(std::string_view character) {
    return Strings::firstCodePoint(character).value;
}

bool isLetterOrNumber(char32_t c) {
    return Unicode::isLetter(c) || Unicode::isNumber(c);
}

/// `next` is 0 at the end of the piece.
bool beginsWord(char32_t previous, char32_t c, char32_t next) {
    if (Unicode::isNumber(c) != Unicode::isNumber(previous)) return true;
    if (!Unicode::isUppercase(c)) return false;
    return Unicode::isLowercase(previous) || Unicode::isNumber(previous) ||
           (Unicode::isUppercase(previous) && Unicode::isLowercase(next));
}

} // namespace

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> found;
    bool isInPiece = false;
    for (const std::string_view character : Unicode::characters(text)) {
        const bool belongs = isLetterOrNumber(base(character));
        if (belongs && !isInPiece) found.emplace_back();
        if (belongs) found.back() += character;
        isInPiece = belongs;
    }
    return found;
}

std::vector<std::string> camelWords(std::string_view piece) {
    const auto characters = Unicode::characters(piece);
    std::vector<std::string> found;
    for (std::size_t at = 0; at < characters.size(); ++at) {
        const char32_t next = at + 1 < characters.size() ? base(characters[at + 1]) : 0;
        if (at == 0 || beginsWord(base(characters[at - 1]), base(characters[at]), next)) found.emplace_back();
        found.back() += characters[at];
    }
    return mapped(found, Unicode::lowercased);
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> found;
    for (const std::string& piece : pieces(text))
        appendAll(found, camelWords(piece));
    return found;
}

std::string squashed(std::string_view text) {
    return Strings::joined(pieces(text), "");
}

bool isUpdaterName(std::string_view name) {
    // Every sample asks for each program that runs, and programs run on from one sample to the next.
    constexpr std::size_t mostRemembered = 8192;
    thread_local StringMap<bool> answered;
    if (const bool* known = lookUp(answered, name)) return *known;
    const bool isUpdater = std::ranges::any_of(pieces(name), [](const std::string& piece) {
        return contains(updaterPieces, Unicode::lowercased(piece)) ||
               std::ranges::any_of(camelWords(piece),
                                   [](const std::string& word) { return contains(updaterWords, word); });
    });
    if (answered.size() >= mostRemembered) answered.clear();
    answered.emplace(name, isUpdater);
    return isUpdater;
}

} // namespace BackgroundAnalyzer
