#include "core/python/Toml.h"

#include "core/python/ValueScanners.h"
#include "core/text/ConfigurationLines.h"
#include "platform/base/Strings.h"

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view tripleQuotes[] = {R"(""")", "'''"};

/// How many more "[" and "{" are opened than closed, outside quotes.
int brackets(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[' || text[i] == '{') ++depth;
        if (text[i] == ']' || text[i] == '}') --depth;
        if (isQuote(text[i])) i = closingQuote(text, i, Escapes::inDoubleQuotes);
    }
    return depth;
}

std::size_t outsideQuotes(std::string_view text, char wanted) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wanted) return i;
        if (isQuote(text[i])) i = closingQuote(text, i, Escapes::never);
    }
    return npos;
}

/// The segments of a dotted key or table name.
std::vector<std::string> keyPath(std::string_view text) {
    std::vector<std::string> segments;
    std::string segment;
    const auto endSegment = [&] {
        if (auto trimmed = unlessBlank(segment)) segments.push_back(std::move(*trimmed));
        segment.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isQuote(text[i])) {
            const auto close = closingQuote(text, i, Escapes::never);
            segment += text.substr(i + 1, close - i - 1);
            i = close;
        } else if (text[i] == '.') {
            endSegment();
        } else {
            segment += text[i];
        }
    }
    endSegment();
    return segments;
}

std::string tableOfHeader(std::string_view header) {
    header.remove_prefix(header.starts_with("[[") ? 2 : 1);
    const auto close = header.find(']');
    return close == npos ? "" : Strings::joined(keyPath(header.substr(0, close)), ".");
}

/// The triple quote that begins the value and is not closed in it, or nothing.
std::string_view unclosedTripleQuote(std::string_view value) {
    for (const auto quotes : tripleQuotes) {
        if (value.starts_with(quotes) && !value.substr(quotes.size()).contains(quotes)) return quotes;
    }
    return {};
}

class TomlReader {
public:
    explicit TomlReader(Budget& budget) : budget_(budget) {}

    std::vector<TomlEntry> read(std::string_view text) {
        if (!budget_.split(text)) return {};
        for (const auto line : Strings::lines(text)) {
            if (budget_.isSpent()) break;
            if (isValueOpen()) {
                continueValue(line);
            } else {
                readStatement(Strings::trimmed(VersionPins::withoutComment(line)));
            }
        }
        if (isValueOpen()) entries_.back().isCutShort = true;
        return std::move(entries_);
    }

private:
    bool isValueOpen() const { return !openQuotes_.empty() || openBrackets_ > 0; }

    void readStatement(std::string_view line) {
        if (line.starts_with('[')) {
            table_ = tableOfHeader(line);
        } else if (const auto equals = outsideQuotes(line, '='); equals != npos) {
            beginEntry(keyPath(line.substr(0, equals)), Strings::trimmed(line.substr(equals + 1)));
        }
    }

    void beginEntry(std::vector<std::string> path, std::string_view value) {
        if (path.empty() || !budget_.keep(sizeof(TomlEntry) + table_.size())) return;
        std::string key = std::move(path.back());
        path.pop_back();
        if (!table_.empty()) path.insert(path.begin(), table_);
        entries_.push_back({.table = Strings::joined(path, "."), .key = std::move(key), .value = std::string(value)});
        openQuotes_ = unclosedTripleQuote(value);
        openBrackets_ = openQuotes_.empty() ? brackets(value) : 0;
    }

    void continueValue(std::string_view line) {
        if (openQuotes_.empty()) {
            line = VersionPins::withoutComment(line);
            openBrackets_ += brackets(line);
        } else if (line.contains(openQuotes_)) {
            openQuotes_ = {};
        }
        entries_.back().value.append("\n").append(line);
    }

    Budget& budget_;
    std::vector<TomlEntry> entries_;
    std::string table_;
    std::string_view openQuotes_;
    int openBrackets_ = 0;
};

} // namespace

std::vector<TomlEntry> tomlEntries(std::string_view text, Budget& budget) {
    return TomlReader(budget).read(text);
}

} // namespace PythonRecords
