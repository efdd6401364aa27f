#include "platform/base/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include <fmt/format.h>

namespace Strings {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string_view trimmedWhile(std::string_view text, bool (*isTrimmed)(char32_t)) {
    while (!text.empty()) {
        const CodePoint first = firstCodePoint(text);
        if (!isTrimmed(first.value)) break;
        text.remove_prefix(first.size);
    }
    while (!text.empty()) {
        std::size_t size = 1;
        while (size < 4 && size < text.size() && isContinuation(text[text.size() - size]))
            ++size;
        const CodePoint last = firstCodePoint(text.substr(text.size() - size));
        if (last.size != size || !isTrimmed(last.value)) break;
        text.remove_suffix(size);
    }
    return text;
}

/// Where the next separator stands; `at` is npos when there is none.
struct Separator {
    std::size_t at = std::string_view::npos;
    std::size_t size = 0;
};

template <class FindSeparator>
std::vector<std::string_view> splitBy(std::string_view text, Empty empty, FindSeparator findSeparator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const Separator separator = findSeparator(text);
        const std::string_view piece = text.substr(0, separator.at);
        if (!piece.empty() || empty == Empty::keep) pieces.push_back(piece);
        if (separator.at == std::string_view::npos) return pieces;
        text.remove_prefix(separator.at + separator.size);
    }
}

Separator findCodePoint(std::string_view text, bool (*isWanted)(char32_t)) {
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint next = firstCodePoint(text.substr(at));
        if (isWanted(next.value)) return {at, next.size};
        at += next.size;
    }
    return {};
}

} // namespace

bool isAscii(std::string_view text) {
    // Eight bytes at a time: filters ask this of every title and path in a list.
    std::uint64_t bits = 0;
    std::size_t at = 0;
    for (; at + sizeof bits <= text.size(); at += sizeof bits) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        bits |= word;
    }
    for (; at < text.size(); ++at)
        bits |= static_cast<unsigned char>(text[at]);
    return (bits & 0x8080808080808080) == 0;
}

bool isAllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, isDigit);
}

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = asciiLower(c);
    return result;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::string_view trimmed(std::string_view text) {
    return trimmedWhile(text, isWhiteSpace);
}

std::string_view trimmedSpaces(std::string_view text) {
    return trimmedWhile(text, isHorizontalSpace);
}

std::string_view trimmed(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::optional<std::string_view> afterPrefix(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return std::nullopt;
    return text.substr(prefix.size());
}

std::optional<std::string_view> beforeSuffix(std::string_view text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return std::nullopt;
    return text.substr(0, text.size() - suffix.size());
}

std::optional<Halves> cut(std::string_view text, std::string_view separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return Halves{text.substr(0, at), text.substr(at + separator.size())};
}

std::vector<std::string_view> split(std::string_view text, char separator, Empty empty) {
    return splitBy(text, empty, [=](std::string_view rest) { return Separator{rest.find(separator), 1}; });
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator, Empty empty) {
    return splitBy(text, empty, [=](std::string_view rest) {
        return separator.empty() ? Separator{} : Separator{rest.find(separator), separator.size()};
    });
}

std::vector<std::string_view> splitAtAny(std::string_view text, std::string_view separators, Empty empty) {
    return splitBy(text, empty, [=](std::string_view rest) { return Separator{rest.find_first_of(separators), 1}; });
}

std::vector<std::string_view> lines(std::string_view text, Empty empty) {
    return splitBy(text, empty, [](std::string_view rest) {
        Separator found = findCodePoint(rest, isLineBreak);
        if (found.size == 1 && rest.substr(found.at).starts_with("\r\n")) found.size = 2;
        return found;
    });
}

std::vector<std::string_view> words(std::string_view text) {
    return splitBy(text, Empty::drop, [](std::string_view rest) { return findCodePoint(rest, isWhiteSpace); });
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    return joined(split(text, from, Empty::keep), to);
}

std::optional<double> realNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string hexadecimal(std::string_view bytes) {
    std::string result;
    for (const unsigned char byte : bytes)
        result += fmt::format("{:02x}", byte);
    return result;
}

std::string percentEncoded(std::string_view bytes) {
    std::string result;
    for (const char c : bytes) {
        if (isAsciiAlphanumeric(c) || std::string_view("-._~/").contains(c))
            result += c;
        else
            result += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return result;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            result += text[at];
            continue;
        }
        if (at + 2 >= text.size() || !isHexDigit(text[at + 1]) || !isHexDigit(text[at + 2])) return std::nullopt;
        result += static_cast<char>(*wholeNumber<int>(text.substr(at + 1, 2), 16));
        at += 2;
    }
    return result;
}

CodePoint firstCodePoint(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) return {lead, 1, true};
    if (lead < 0xC2 || lead > 0xF4) return {replacementCharacter, 1, false};

    // The range of the second byte rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    const std::size_t size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = lead & (0xFF >> (size + 1));
    for (std::size_t at = 1; at < size; ++at) {
        const auto byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        if (byte < lowest || byte > highest) return {replacementCharacter, at, false};
        value = value << 6 | (byte & 0x3F);
        lowest = 0x80;
        highest = 0xBF;
    }
    return {value, size, true};
}

bool isValidUtf8(std::string_view text) {
    if (isAscii(text)) return true;
    while (!text.empty()) {
        const CodePoint next = firstCodePoint(text);
        if (!next.isValid) return false;
        text.remove_prefix(next.size);
    }
    return true;
}

std::string repairedUtf8(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    std::string result;
    while (!text.empty()) {
        const CodePoint next = firstCodePoint(text);
        result += next.isValid ? text.substr(0, next.size) : "\uFFFD";
        text.remove_prefix(next.size);
    }
    return result;
}

namespace {

constexpr char32_t popDirectionalIsolate = 0x2069;

bool opensIsolate(char32_t c) {
    return c >= 0x2066 && c <= 0x2068;
}

/// Characters that draw nothing and yet change what is around them. Joiners stay: emoji and several scripts need them.
bool isInvisibleFormat(char32_t c) {
    return c == 0xAD || c == 0x61C || c == 0x180E || c == 0x200B || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 ||
           (c >= 0xE0020 && c <= 0xE007F);
}

/// Controls that a font draws as a box or not at all, and a terminal may obey. Tab and line breaks are laid out.
bool isHiddenControl(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
}

std::string writtenOut(char32_t c) {
    return fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(c));
}

} // namespace

std::string isolatedName(std::string_view name) {
    std::string result = "\u2068";
    if (isAscii(name)) return result.append(name).append("\u2069");
    while (!name.empty()) {
        const CodePoint next = firstCodePoint(name);
        if (next.isValid && (opensIsolate(next.value) || next.value == popDirectionalIsolate))
            result += writtenOut(next.value);
        else
            result += name.substr(0, next.size);
        name.remove_prefix(next.size);
    }
    return result + "\u2069";
}

std::string shownText(std::string_view text, std::vector<std::size_t>* origins) {
    if (isAscii(text) && std::ranges::none_of(text, [](unsigned char c) { return isHiddenControl(c); })) {
        if (origins) {
            origins->resize(text.size() + 1);
            std::iota(origins->begin(), origins->end(), 0);
        }
        return std::string(text);
    }
    // Which isolates pair up: an opening one with the first closing one at its level.
    struct Piece {
        CodePoint point;
        std::size_t at;
        bool kept;
    };
    std::vector<Piece> pieces;
    std::vector<std::size_t> open;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint next = firstCodePoint(text.substr(at));
        const bool isFormat = next.isValid && isInvisibleFormat(next.value);
        pieces.push_back({next, at, !isFormat && !(next.isValid && isHiddenControl(next.value))});
        if (isFormat && opensIsolate(next.value)) open.push_back(pieces.size() - 1);
        if (isFormat && next.value == popDirectionalIsolate && !open.empty()) {
            pieces[open.back()].kept = pieces.back().kept = true;
            open.pop_back();
        }
        at += next.size;
    }
    std::string result;
    if (origins) origins->clear();
    for (const Piece& piece : pieces) {
        const std::size_t before = result.size();
        if (!piece.point.isValid)
            result += "\uFFFD";
        else if (piece.kept)
            result += text.substr(piece.at, piece.point.size);
        else
            result += writtenOut(piece.point.value);
        if (origins) origins->insert(origins->end(), result.size() - before, piece.at);
    }
    if (origins) origins->push_back(text.size());
    return result;
}

std::string withoutIsolates(std::string_view text) {
    return replaced(replaced(std::string(text), "\u2068", ""), "\u2069", "");
}

std::string_view truncatedUtf8(std::string_view text, std::size_t size) {
    if (text.size() <= size) return text;
    std::size_t end = size;
    while (end > 0 && size - end < 3 && isContinuation(text[end]))
        --end;
    return text.substr(0, end);
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHorizontalSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isWhiteSpace(char32_t c) {
    return isHorizontalSpace(c) || isLineBreak(c);
}

} // namespace Strings
