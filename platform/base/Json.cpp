#include "platform/base/Json.h"

#include "platform/base/Strings.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Json {
namespace {

/// Builds a `Value` from the events of the parser, whose names these members bear.
class Builder {
public:
    Builder(const Limits& limits, const Elements& elements) : limits_(limits), elements_(elements) {}

    bool null() { return count() && add({}, 1); }
    bool boolean(bool value) { return count() && add(value, 1); }
    bool number_integer(std::int64_t value) { return count() && add(value, 1); }
    bool number_unsigned(std::uint64_t value) { return count() && add(value, 1); }
    bool number_float(double value, const std::string&) { return count() && add(value, 1); }
    bool string(std::string& value) { return count() && add(std::move(value), 1); }
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool start_array(std::size_t) { return open(false); }
    bool start_object(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool end_object() { return close(); }
    bool key(std::string& name) {
        open_.back().key = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const std::exception&) { return false; }

    Value result;

private:
    static constexpr std::size_t deepest = 512;

    struct Container {
        bool isObject;
        /// The key under which it stands in the object around it.
        std::string under;
        /// The values held when it was opened.
        std::size_t heldBefore;
        Value::Array elements;
        Value::Object members;
        std::string key;
    };

    bool count() {
        ++read_;
        ++held_;
        return read_ <= limits_.mostValues && held_ <= limits_.mostHeld;
    }

    bool open(bool isObject) {
        const std::size_t heldBefore = held_;
        if (!count()) return false;
        std::string under = !open_.empty() && open_.back().isObject ? open_.back().key : std::string();
        open_.push_back({.isObject = isObject, .under = std::move(under), .heldBefore = heldBefore});
        return open_.size() <= deepest;
    }

    bool close() {
        Container done = std::move(open_.back());
        open_.pop_back();
        const std::size_t values = held_ - done.heldBefore;
        return add(done.isObject ? Value(std::move(done.members)) : Value(std::move(done.elements)), values);
    }

    /// `values` is how many the value holds, itself included.
    bool add(Value value, std::size_t values) {
        if (open_.empty()) {
            result = std::move(value);
        } else if (Container& container = open_.back(); container.isObject) {
            container.members.insert_or_assign(std::move(container.key), std::move(value));
        } else if (!elements_) {
            container.elements.push_back(std::move(value));
        } else {
            switch (elements_(open_.size(), container.under, value)) {
            case Use::keep: container.elements.push_back(std::move(value)); break;
            case Use::taken: held_ -= values; break;
            case Use::refused: return false;
            }
        }
        return true;
    }

    const Limits& limits_;
    const Elements& elements_;
    std::size_t read_ = 0;
    std::size_t held_ = 0;
    std::vector<Container> open_;
};

class Writer {
public:
    explicit Writer(bool isPretty, std::size_t depth = 0) : isPretty_(isPretty), depth_(depth) {}

    std::string text(const Value& value) && {
        write(value);
        return std::move(text_);
    }

private:
    void write(const Value& value) {
        if (const auto* array = value.array())
            writeList('[', *array, ']');
        else if (const auto* object = value.object())
            writeList('{', *object, '}');
        else if (const auto string = value.string())
            writeString(*string);
        else
            text_ += scalarText(value);
    }

    void write(const Value::Object::value_type& member) {
        writeString(member.first);
        text_ += isPretty_ ? " : " : ":";
        write(member.second);
    }

    void writeList(char opening, const auto& items, char closing) {
        text_ += opening;
        if (items.empty() && isPretty_) text_ += '\n';
        ++depth_;
        for (auto item = items.begin(); item != items.end(); ++item) {
            if (item != items.begin()) text_ += ',';
            startLine();
            write(*item);
        }
        --depth_;
        startLine();
        text_ += closing;
    }

    void startLine() {
        if (isPretty_) text_.append("\n").append(2 * depth_, ' ');
    }

    void writeString(std::string_view string) {
        constexpr std::string_view special = "\"\\/\b\f\n\r\t";
        constexpr std::string_view letters = "\"\\/bfnrt";
        text_ += '"';
        for (const char c : Strings::repairedUtf8(string)) {
            const bool isControl = static_cast<unsigned char>(c) < 0x20;
            if (!isControl && c != '"' && c != '\\' && c != '/')
                text_ += c;
            else if (const std::size_t at = special.find(c); at != std::string_view::npos)
                text_ += {'\\', letters[at]};
            else
                text_ += fmt::format("\\u{:04x}", static_cast<int>(c));
        }
        text_ += '"';
    }

    static std::string scalarText(const Value& value) {
        if (const auto flag = value.boolean()) return *flag ? "true" : "false";
        if (const auto whole = value.integer()) return fmt::to_string(*whole);
        if (const auto whole = value.unsignedInteger()) return fmt::to_string(*whole);
        if (const auto real = value.number(); real && std::isfinite(*real)) return fmt::to_string(*real);
        return "null";
    }

    bool isPretty_;
    std::size_t depth_ = 0;
    std::string text_;
};

} // namespace

std::optional<Value> parse(std::string_view text) {
    return parse(text, {});
}

std::optional<Value> parse(std::string_view text, const Limits& limits, const Elements& elements) {
    // The parser would take a zero byte for the end of the text and overlook what follows it.
    if (text.contains('\0')) return std::nullopt;
    Builder builder(limits, elements);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return std::move(builder.result);
}

std::optional<std::vector<std::string_view>> elementTexts(std::string_view text, std::size_t mostValues) {
    constexpr std::string_view spaces = " \t\n\r";
    // The parser passes over a byte-order mark, and so does this.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos || text[first] != '[' || text.contains('\0')) return std::nullopt;

    std::vector<std::string_view> elements;
    // A list of n values holds n - 1 commas, so the first value, each comma and each list or object (this one too)
    // count every value, and an empty list or object once more.
    std::size_t values = 2;
    std::size_t depth = 0;
    std::size_t start = first + 1;
    for (std::size_t at = start; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at)
                at += text[at] == '\\';
            if (at >= text.size()) return std::nullopt;
            continue;
        }
        const bool isEnd = c == ']' || c == '}';
        if (c == '[' || c == '{') ++depth;
        if (c == ',' || c == '[' || c == '{') ++values;
        if (values > mostValues) return std::nullopt;
        if (depth > 0) {
            depth -= isEnd;
            continue;
        }
        if (c != ',' && c != ']') continue;
        const std::string_view element = text.substr(start, at - start);
        const bool isBlank = element.find_first_not_of(spaces) == std::string_view::npos;
        if (c == ']') {
            if (text.find_first_not_of(spaces, at + 1) != std::string_view::npos) return std::nullopt;
            if (isBlank && elements.empty()) return elements;
        }
        if (isBlank) return std::nullopt;
        elements.push_back(element);
        if (c == ']') return elements;
        start = at + 1;
    }
    return std::nullopt;
}

std::string compact(const Value& value) {
    return Writer(false).text(value);
}

std::string pretty(const Value& value) {
    return Writer(true).text(value);
}

void PrettyText::open(char opening, bool isEmpty) {
    startElement();
    text += opening;
    if (isEmpty) text += '\n';
    started_.push_back(false);
}

void PrettyText::key(std::string_view key) {
    startElement();
    text += Writer(true).text(key);
    text += " : ";
    afterKey_ = true;
}

void PrettyText::element(const Value& value) {
    startElement();
    text += Writer(true, started_.size()).text(value);
}

void PrettyText::close(char closing) {
    started_.pop_back();
    text.append("\n").append(2 * started_.size(), ' ');
    text += closing;
}

/// A value follows its key on the key's line; anything else inside a list or object starts a line of its own.
void PrettyText::startElement() {
    if (std::exchange(afterKey_, false) || started_.empty()) return;
    if (started_.back()) text += ',';
    started_.back() = true;
    text.append("\n").append(2 * started_.size(), ' ');
}

} // namespace Json
