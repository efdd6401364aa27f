#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Scanners that pick things out of a raw TOML value or of Python source. Each takes time linear in the text,
/// whatever it holds, which a backtracking pattern would not.
namespace PythonRecords {

/// The quoted strings that stand outside braces. In double quotes a backslash makes the next character plain.
std::vector<std::string> strings(std::string_view text);

/// The first of `strings`.
std::optional<std::string> firstString(std::string_view text);

/// What may stand before a key.
enum class KeyStart {
    anywhere,
    word,  ///< No letter, digit or "_".
    field, ///< Nothing, "{", "," or white space, as in an inline table.
};

/// For each `key = value` in the text, the text from the value on.
std::vector<std::string_view> valuesAfter(std::string_view key, std::string_view text, KeyStart start);

/// The strings assigned to `key` that are not empty and hold no quote.
std::vector<std::string_view> stringsAssigned(std::string_view key, std::string_view text, KeyStart start);

/// Whether the text says `key = true`.
bool isSetToTrue(std::string_view key, std::string_view text);

/// The string under `key` in an inline table; none for a value of another kind.
std::optional<std::string> field(std::string_view key, std::string_view table);

/// The strings of the array under `key` in an inline table.
std::vector<std::string> arrayField(std::string_view key, std::string_view table);

/// The Python list or dictionary that `text` begins with, brackets included; none when it is never closed.
std::optional<std::string_view> bracketed(std::string_view text);

/// The first list (`opener` "[") or dictionary ("{") that is assigned to `key`.
std::optional<std::string_view> written(std::string_view key, char opener, std::string_view text);

bool isQuote(char c);

/// When a backslash makes the next character plain.
enum class Escapes { never, inDoubleQuotes, always };

/// The index of the quote that closes the one at `open`, or the text's size when there is none.
std::size_t closingQuote(std::string_view text, std::size_t open, Escapes escapes);

} // namespace PythonRecords
