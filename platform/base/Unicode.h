#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

/// What Unicode says about UTF-8 text, whatever the locale. ASCII takes a fast path, and bytes that are not UTF-8
/// pass through unchanged, so two different names never become one by being damaged.
namespace Unicode {

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
/// With its first character in upper case and the rest as it is.
std::string capitalizedFirst(std::string_view text);
/// With its first character in lower case and the rest as it is.
std::string lowercasedFirst(std::string_view text);
/// The precomposed normal form.
std::string nfc(std::string_view text);
/// One form for texts that differ only in letter case or composition.
std::string caseless(std::string_view text);
/// A form for searching, without letter case and accents.
std::string folded(std::string_view text);

/// The characters as a reader counts them (extended grapheme clusters).
std::vector<std::string_view> characters(std::string_view text);
std::size_t characterCount(std::string_view text);
/// At most the first `count` characters.
std::string_view prefix(std::string_view text, std::size_t count);
/// At most the last `count` characters.
std::string_view suffix(std::string_view text, std::size_t count);

bool isLetter(char32_t c);
bool isNumber(char32_t c);
bool isUppercase(char32_t c);
bool isLowercase(char32_t c);
/// A control or format character.
bool isControl(char32_t c);

/// The order of a file manager: blind to case, with runs of digits compared as numbers ("v9" before "v10").
std::weak_ordering naturalOrder(std::string_view a, std::string_view b);
/// `naturalOrder`, with ties settled by the bytes.
bool naturalLess(std::string_view a, std::string_view b);

} // namespace Unicode
