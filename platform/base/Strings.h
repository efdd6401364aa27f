#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Byte strings. Every function accepts any bytes, and a view that is returned points into the argument.
namespace Strings {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isAsciiLetter(char c) {
    return isAsciiUpper(c) || isAsciiLower(c);
}
constexpr bool isAsciiAlphanumeric(char c) {
    return isAsciiLetter(c) || isDigit(c);
}
constexpr bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline constexpr std::string_view asciiSpaces = " \t\n\v\f\r";
constexpr bool isAsciiSpace(char c) {
    return asciiSpaces.contains(c);
}
constexpr char asciiLower(char c) {
    return isAsciiUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool isAscii(std::string_view text);
/// At least one character, and only "0" to "9".
bool isAllDigits(std::string_view text);
std::string asciiLowercased(std::string_view text);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
inline bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return equalIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

/// Without Unicode white space and line breaks at either end.
std::string_view trimmed(std::string_view text);
/// Without horizontal white space (tabs and Unicode's spaces) at either end.
std::string_view trimmedSpaces(std::string_view text);
/// Without any of the given ASCII characters at either end.
std::string_view trimmed(std::string_view text, std::string_view characters);
/// The same at one end only.
constexpr std::string_view trimmedStart(std::string_view text, std::string_view characters = asciiSpaces) {
    const std::size_t first = text.find_first_not_of(characters);
    return text.substr(first == std::string_view::npos ? text.size() : first);
}
constexpr std::string_view trimmedEnd(std::string_view text, std::string_view characters = asciiSpaces) {
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

/// The rest after `prefix`, or none when the text does not begin with it.
std::optional<std::string_view> afterPrefix(std::string_view text, std::string_view prefix);
/// What stands before `suffix`, or none when the text does not end with it.
std::optional<std::string_view> beforeSuffix(std::string_view text, std::string_view suffix);

struct Halves {
    std::string_view before;
    std::string_view after;
};
/// The text on either side of the first `separator`; none when there is none.
std::optional<Halves> cut(std::string_view text, std::string_view separator);

enum class Empty { drop, keep };
std::vector<std::string_view> split(std::string_view text, char separator, Empty empty = Empty::drop);
std::vector<std::string_view> split(std::string_view text, std::string_view separator, Empty empty = Empty::drop);
/// Splits at each of the given ASCII characters.
std::vector<std::string_view> splitAtAny(std::string_view text, std::string_view separators, Empty empty = Empty::drop);
/// Splits at LF, VT, FF, CR, CR LF (one break), NEL, U+2028 and U+2029.
std::vector<std::string_view> lines(std::string_view text, Empty empty = Empty::drop);
/// Splits at runs of Unicode white space and line breaks.
std::vector<std::string_view> words(std::string_view text);

template <class Texts = std::initializer_list<std::string_view>>
std::string joined(const Texts& texts, std::string_view separator) {
    std::string result;
    bool first = true;
    for (const auto& text : texts) {
        if (!first) result += separator;
        result += text;
        first = false;
    }
    return result;
}

/// With every `from` (which must not be empty) replaced, left to right.
std::string replaced(std::string_view text, std::string_view from, std::string_view to);

/// A whole number that fills the text: an optional sign, then digits. None when it does not fit the type.
template <class Integer = std::int64_t>
std::optional<Integer> wholeNumber(std::string_view text, int base = 10) {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}
/// A finite decimal number that fills the text, whatever the locale.
std::optional<double> realNumber(std::string_view text);

/// Two lower-case digits for each byte.
std::string hexadecimal(std::string_view bytes);
/// Writes every byte but ASCII letters, digits and "-._~/" as "%XX", as in the path of a URL.
std::string percentEncoded(std::string_view bytes);
/// The bytes that the text stands for; none when a "%" lacks its two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text);

struct CodePoint {
    char32_t value;   ///< U+FFFD where the bytes are not UTF-8
    std::size_t size; ///< the bytes it takes, at least one
    bool isValid;
};
/// The code point that a text, which must not be empty, begins with.
CodePoint firstCodePoint(std::string_view text);
bool isValidUtf8(std::string_view text);
/// With U+FFFD in place of each ill-formed sequence.
std::string repairedUtf8(std::string_view text);
/// A name from the disk, a process or a file, set apart from the sentence around it: inside first-strong isolates,
/// so that its direction neither takes from nor gives to the words around it. Isolate controls of its own, which
/// could end that early, are written out as "<U+2069>"; all else is kept for `shownText` to show.
std::string isolatedName(std::string_view name);
/// A text as it is drawn and read out: ill-formed bytes repaired, and invisible format characters, which could
/// reorder or hide what is around them, written out as "<U+202E>". Isolates that pair up stay, since they are how
/// names are set apart. With `origins`, gives for each byte of the result, and its end, the byte of `text` it came
/// from.
std::string shownText(std::string_view text, std::vector<std::size_t>* origins = nullptr);
/// The text with the isolate controls that `isolatedName` adds taken out, as a copy of what is shown should read.
std::string withoutIsolates(std::string_view text);
/// The longest beginning of at most `size` bytes that does not end inside a UTF-8 sequence.
std::string_view truncatedUtf8(std::string_view text, std::size_t size);

bool isLineBreak(char32_t c);
bool isHorizontalSpace(char32_t c);
/// Horizontal white space or a line break.
bool isWhiteSpace(char32_t c);

} // namespace Strings
