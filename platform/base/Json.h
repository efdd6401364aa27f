#pragma once

#include "platform/base/Value.h"

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

/// JSON texts. Writing never fails: bytes that are not UTF-8 become U+FFFD, and what JSON has no form for becomes
/// null. Keys come in the order of their bytes, and "/" is written "\/", as in all the files we keep.
namespace Json {

/// None for anything but one well-formed value nested at most 512 deep.
std::optional<Value> parse(std::string_view text);

/// Budgets for a file that may have been made to fill the memory. Lists and objects count as values too.
struct Limits {
    /// The values in the whole text.
    std::size_t mostValues = std::numeric_limits<std::size_t>::max();
    /// The values held at once: those read, less those that `Elements` took.
    std::size_t mostHeld = std::numeric_limits<std::size_t>::max();
};

/// What becomes of an element of a list once it is read.
enum class Use {
    keep,    ///< It stays in its list.
    taken,   ///< It was moved away, and its list goes on without it.
    refused, ///< The text counts as damaged.
};

/// Sees each element of a list as it is read, with the depth of the list (1 for the outermost) and the key under
/// which the list stands in its object (empty in a list or outermost). A long list can so be read an element at a
/// time, with only one element held as values.
using Elements = std::function<Use(std::size_t depth, std::string_view key, Value& element)>;

/// None, as above, and also past a budget or when `elements` refuses one.
std::optional<Value> parse(std::string_view text, const Limits& limits, const Elements& elements = {});

/// The texts of the elements of an outermost list, found by their brackets, quotes and commas without reading them, so
/// that they can be read apart. None when the text is no list of that form or holds more than `mostValues` values; an
/// element that is no JSON value is left for its reading to refuse.
std::optional<std::vector<std::string_view>> elementTexts(std::string_view text, std::size_t mostValues);

/// On one line, without spaces.
std::string compact(const Value& value);
/// One element a line, indented by two spaces, with " : " after a key and no line break at the end.
std::string pretty(const Value& value);

/// The text of `pretty`, written a piece at a time for a value too large to be held whole. Lists and objects are
/// opened and closed around their elements; before each element of an object comes its key, in the order of their
/// bytes as `pretty` has them.
///
///     Json::PrettyText out;
///     out.open('[', rows.empty());
///     for (const Row& row : rows)
///         out.element(write(row));
///     out.close(']');
class PrettyText {
public:
    /// Starts a list with '[' or an object with '{'.
    void open(char opening, bool isEmpty);
    /// Starts the next member of an object, up to its value.
    void key(std::string_view key);
    /// The next element of a list, or the value of a member.
    void element(const Value& value);
    /// Ends what was opened last, with ']' or '}'.
    void close(char closing);

    /// What was written so far.
    std::string text;

private:
    void startElement();

    /// For each list or object open, whether it has an element yet.
    std::vector<bool> started_;
    bool afterKey_ = false;
};

} // namespace Json
