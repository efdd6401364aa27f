#include "core/analysis/BundleIDs.h"

#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <span>

namespace AppsAnalyzer {
namespace {

constexpr std::string_view libraryNamespaces[] = {
    "org.sparkle-project",    "com.plausiblelabs",   "com.segment",
    "com.pellory.kingfisher", "jetbrains",           "net.java",
    "com.oracle.java",        "org.swift",           "com.crashlytics",
    "com.google.firebase",    "io.sentry",           "com.bugsnag",
    "com.mixpanel",           "com.amplitude",       "com.microsoft.appcenter",
    "net.hockeyapp",          "com.github.electron",
};

bool isIdentifierPiece(std::string_view piece) {
    return !piece.empty() && std::ranges::all_of(Unicode::characters(piece), [](std::string_view character) {
        const char32_t c = Strings::firstCodePoint(character).value;
        return Unicode::isLetter(c) || Unicode::isNumber(c) || character == "-" || character == "_";
    });
}

bool isTeamPrefix(std::string_view piece) {
    return piece.size() == 10 &&
           std::ranges::all_of(piece, [](char c) { return Strings::isAsciiUpper(c) || Strings::isDigit(c); });
}

} // namespace

bool isBundleIDLike(std::string_view text) {
    const std::vector<std::string_view> pieces = Strings::split(text, '.', Strings::Empty::keep);
    return pieces.size() >= 3 && std::ranges::all_of(pieces, isIdentifierPiece);
}

bool isOrExtends(std::string_view id, std::string_view base) {
    return id.starts_with(base) && (id.size() == base.size() || id[base.size()] == '.');
}

bool isLibraryNamespace(std::string_view id) {
    return std::ranges::any_of(libraryNamespaces, [&](std::string_view base) { return isOrExtends(id, base); });
}

std::string vendor(std::string_view id) {
    std::vector<std::string_view> pieces = Strings::split(id, '.');
    pieces.resize(std::min<std::size_t>(pieces.size(), 2));
    return Strings::joined(pieces, ".");
}

std::string_view withoutPrefixes(std::string_view name) {
    for (int round = 0; round < 2; ++round)
        if (const auto halves = Strings::cut(name, ".");
            halves && (halves->before == "group" || isTeamPrefix(halves->before)))
            name = halves->after;
    return name;
}

std::string_view withoutSuffixes(std::string_view name) {
    for (std::string_view suffix : {".plist", ".savedState", ".binarycookies"})
        name = Strings::beforeSuffix(name, suffix).value_or(name);
    return name;
}

std::string displayName(std::string_view bundleID) {
    const std::string_view stripped = withoutSuffixes(bundleID);
    const std::vector<std::string_view> pieces = Strings::split(stripped, '.');
    return pieces.size() < 3 ? std::string(stripped) : Strings::joined(std::span(pieces).subspan(2), " ");
}

} // namespace AppsAnalyzer
