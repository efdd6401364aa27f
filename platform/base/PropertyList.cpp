#include "platform/base/PropertyList.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <plist/plist.h>

namespace PropertyList {
namespace {

// The library recurses over nesting and copies a part each time it is referred to, so both are bounded beforehand.
constexpr int deepest = 128;
constexpr std::int64_t mostUnpackedBytes = 256'000'000;
constexpr std::int64_t bytesPerNode = 128;

constexpr double secondsFrom1970To2001 = 978'307'200;

/// Walks a binary property list as the library would, without building anything, and passes only what the library
/// reads safely: every offset, length and reference inside the file, only texts as keys, and every text well formed
/// and free of NUL.
class BinaryCheck {
public:
    explicit BinaryCheck(std::string_view bytes) : bytes_(bytes) {}

    bool passes() {
        constexpr std::size_t trailerSize = 32;
        if (bytes_.size() < headerSize + trailerSize) return false;
        const std::size_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = number(trailer + 6, 1);
        referenceSize_ = number(trailer + 7, 1);
        objects_ = number(trailer + 8, 8);
        const std::uint64_t top = number(trailer + 16, 8);
        offsetTable_ = number(trailer + 24, 8);
        return isFine(offsetSize_) && isFine(referenceSize_) && top < objects_ && offsetTable_ >= headerSize &&
               offsetTable_ <= trailer && objects_ <= (trailer - offsetTable_) / offsetSize_ &&
               visit(top, Role::value, 0);
    }

private:
    enum class Role { value, key };
    static constexpr std::uint64_t headerSize = 8;

    static bool isFine(std::uint64_t size) { return size >= 1 && size <= 8; }

    bool visit(std::uint64_t object, Role role, int depth) {
        // A part is built each time it is named, so a few lists naming each other twice would unpack into billions;
        // a file of ours names a part only with bytes of its own.
        if (object >= objects_ || depth > deepest || ++parts_ > bytes_.size()) return false;
        std::uint64_t at = number(offsetTable_ + object * offsetSize_, offsetSize_);
        if (at < headerSize || at >= offsetTable_) return false;
        const std::uint64_t marker = number(at++, 1);
        const std::uint64_t type = marker >> 4;
        std::uint64_t count = marker & 0xF;
        if (role == Role::key && type != 0x5 && type != 0x6) return false;

        const bool hasLength = type == 0x4 || type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD;
        if (hasLength && count == 0xF) {
            const std::uint64_t lengthMarker = number(at++, 1);
            if (lengthMarker >> 4 != 0x1 || (lengthMarker & 0xF) > 3) return false;
            const std::uint64_t size = std::uint64_t{1} << (lengthMarker & 0xF);
            count = number(at, size);
            at += size;
        }
        if (isDamaged_) return false;

        budget_ -= bytesPerNode;
        if (budget_ < 0) return false;
        switch (type) {
        case 0x0: return marker == 0x08 || marker == 0x09;
        case 0x1: return count <= 4 && fits(at, std::uint64_t{1} << count, 1);
        case 0x2: return (count == 2 || count == 3) && fits(at, std::uint64_t{1} << count, 1);
        case 0x3: return marker == 0x33 && fits(at, 8, 1);
        case 0x4: return fits(at, count, 1);
        case 0x5: return fits(at, count, 1) && !bytes_.substr(at, count).contains('\0');
        case 0x6: return fits(at, count, 2) && isWellFormedUtf16(bytes_.substr(at, 2 * count));
        case 0x8: return count <= 7 && fits(at, count + 1, 1);
        case 0xA:
        case 0xC: return fits(at, count, referenceSize_) && visitAll(at, count, 1, depth);
        case 0xD: return fits(at, count, 2 * referenceSize_) && visitAll(at, count, 2, depth);
        default: return false;
        }
    }

    /// Each element of a list, or the keys and then the values of a dictionary.
    bool visitAll(std::uint64_t at, std::uint64_t count, std::uint64_t perElement, int depth) {
        for (std::uint64_t index = 0; index < perElement * count; ++index) {
            const Role role = perElement == 2 && index < count ? Role::key : Role::value;
            if (!visit(number(at + index * referenceSize_, referenceSize_), role, depth + 1)) return false;
        }
        return true;
    }

    /// Whether `count` parts of `size` bytes lie between `at` and the offset table, and the memory allows them.
    bool fits(std::uint64_t at, std::uint64_t count, std::uint64_t size) {
        if (at > offsetTable_ || count > (offsetTable_ - at) / size) return false;
        budget_ -= static_cast<std::int64_t>(count * size);
        return budget_ >= 0;
    }

    /// The library stops a text at a NUL, and a key it stops short aborts it.
    static bool isWellFormedUtf16(std::string_view bytes) {
        bool expectsLow = false;
        for (std::size_t at = 0; at < bytes.size(); at += 2) {
            const unsigned unit =
                static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
            const bool isHigh = unit >= 0xD800 && unit < 0xDC00;
            const bool isLow = unit >= 0xDC00 && unit < 0xE000;
            if (unit == 0 || isLow != expectsLow) return false;
            expectsLow = isHigh;
        }
        return !expectsLow;
    }

    std::uint64_t number(std::uint64_t at, std::uint64_t size) {
        if (size == 0 || size > 8 || at > bytes_.size() || size > bytes_.size() - at) {
            isDamaged_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (const unsigned char byte : bytes_.substr(at, size))
            value = value << 8 | byte;
        return value;
    }

    std::string_view bytes_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t referenceSize_ = 0;
    std::uint64_t offsetTable_ = 0;
    std::uint64_t objects_ = 0;
    std::int64_t budget_ = mostUnpackedBytes;
    std::uint64_t parts_ = 0;
    bool isDamaged_ = false;
};

/// Walks an XML property list as the library reads it, without building anything, and passes only what it can tell
/// apart: the library's elements, each closed by its own end tag, attributes with quoted values, comments, CDATA,
/// processing instructions and a DOCTYPE, and lists and dictionaries nested at most `deepest` deep.
class XmlCheck {
public:
    explicit XmlCheck(std::string_view text) : text_(text) {}

    bool passes() {
        for (at_ = text_.find('<'); at_ != std::string_view::npos; at_ = text_.find('<', at_)) {
            if (!markup()) return false;
        }
        return open_.empty() && !inText_;
    }

private:
    enum class Kind { container, text, empty };

    static std::optional<Kind> kindOf(std::string_view name) {
        if (name == "array" || name == "dict" || name == "plist") return Kind::container;
        if (name == "key" || name == "string" || name == "data" || name == "date" || name == "integer" ||
            name == "real")
            return Kind::text;
        if (name == "true" || name == "false") return Kind::empty;
        return std::nullopt;
    }

    /// The markup that starts at `at_`; leaves `at_` just past it.
    bool markup() {
        const std::string_view rest = text_.substr(at_);
        // A comment ends at the first "-->" after its opening, so "<!--->" is still open.
        if (rest.starts_with("<!--")) return skipPast(4, "-->");
        if (rest.starts_with("<![CDATA[")) return skipPast(9, "]]>");
        if (inText_ && !rest.starts_with("</")) return false;
        if (rest.starts_with("<?")) return skipPast(2, "?>");
        if (rest.starts_with("<!")) return declaration();
        if (rest.starts_with("</")) return endTag();
        return startTag();
    }

    bool skipPast(std::size_t opening, std::string_view closing) {
        const std::size_t end = text_.find(closing, at_ + opening);
        if (end == std::string_view::npos) return false;
        at_ = end + closing.size();
        return true;
    }

    /// A DOCTYPE, with quoted texts and an internal subset in brackets that may hold '>'.
    bool declaration() {
        if (!open_.empty()) return false;
        int brackets = 0;
        for (std::size_t next = at_ + 2; next < text_.size(); ++next) {
            const char c = text_[next];
            if (c == '"' || c == '\'') {
                next = text_.find(c, next + 1);
                if (next == std::string_view::npos) return false;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets == 0) {
                at_ = next + 1;
                return true;
            }
        }
        return false;
    }

    std::string_view name(std::size_t from) const {
        std::size_t end = from;
        while (end < text_.size() && !isSpace(text_[end]) && text_[end] != '>' && text_[end] != '/')
            ++end;
        return text_.substr(from, end - from);
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpaces() {
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
    }

    bool endTag() {
        const std::string_view closed = name(at_ + 2);
        at_ += 2 + closed.size();
        skipSpaces();
        if (at_ >= text_.size() || text_[at_] != '>') return false;
        ++at_;
        if (inText_) {
            if (closed != textName_) return false;
            inText_ = false;
            return true;
        }
        if (open_.empty() || open_.back() != closed) return false;
        depth_ -= closed != "plist";
        open_.pop_back();
        return true;
    }

    bool startTag() {
        const std::string_view opened = name(at_ + 1);
        const auto kind = kindOf(opened);
        if (!kind) return false;
        at_ += 1 + opened.size();
        const auto isEmpty = attributes();
        if (!isEmpty) return false;
        if (*isEmpty || kind == Kind::empty) return true;
        if (kind == Kind::text) {
            inText_ = true;
            textName_ = opened;
            return true;
        }
        if (opened == "plist" && !open_.empty()) return false;
        open_.push_back(opened);
        depth_ += opened != "plist";
        return depth_ <= deepest;
    }

    /// Up to the end of a start tag: whether it closes itself, or none when it can't be told.
    std::optional<bool> attributes() {
        for (;;) {
            skipSpaces();
            if (at_ >= text_.size()) return std::nullopt;
            if (text_.substr(at_).starts_with("/>")) {
                at_ += 2;
                return true;
            }
            if (text_[at_] == '>') {
                ++at_;
                return false;
            }
            const std::size_t equals = text_.find('=', at_);
            if (equals == std::string_view::npos || equals == at_) return std::nullopt;
            for (const char c : text_.substr(at_, equals - at_))
                if (c == '<' || c == '>' || c == '/' || c == '"' || c == '\'') return std::nullopt;
            at_ = equals + 1;
            skipSpaces();
            // The library quotes attributes with '"' only: to it a '>' inside single quotes ends the tag.
            if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
            const std::size_t end = text_.find('"', at_ + 1);
            if (end == std::string_view::npos) return std::nullopt;
            at_ = end + 1;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    /// The lists, dictionaries and the root that are open, innermost last.
    std::vector<std::string_view> open_;
    /// Inside a key, text, number, date or data, which hold nothing but text.
    bool inText_ = false;
    std::string_view textName_;
    /// The lists and dictionaries that are open.
    int depth_ = 0;
};

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

std::optional<Value> converted(plist_t node, int depth);

std::optional<Value> elementsOf(plist_t array, int depth) {
    plist_array_iter position = nullptr;
    plist_array_new_iter(array, &position);
    const std::unique_ptr<void, Free> ownedPosition(position);
    Value::Array elements;
    for (;;) {
        plist_t element = nullptr;
        plist_array_next_item(array, position, &element);
        if (!element) return elements;
        auto value = converted(element, depth + 1);
        if (!value) return std::nullopt;
        elements.push_back(std::move(*value));
    }
}

std::optional<Value> membersOf(plist_t dictionary, int depth) {
    plist_dict_iter position = nullptr;
    plist_dict_new_iter(dictionary, &position);
    const std::unique_ptr<void, Free> ownedPosition(position);
    Value::Object members;
    for (;;) {
        char* key = nullptr;
        plist_t member = nullptr;
        plist_dict_next_item(dictionary, position, &key, &member);
        const std::unique_ptr<char, Free> ownedKey(key);
        if (!key || !member) return members;
        auto value = converted(member, depth + 1);
        if (!value) return std::nullopt;
        members.insert_or_assign(key, std::move(*value));
    }
}

template <class Scalar>
Scalar scalarOf(plist_t node, void (*get)(plist_t, Scalar*)) {
    Scalar value{};
    get(node, &value);
    return value;
}

std::string bytesOf(plist_t node, const char* (*get)(plist_t, std::uint64_t*)) {
    std::uint64_t size = 0;
    const char* bytes = get(node, &size);
    return bytes ? std::string(bytes, size) : std::string();
}

/// The date's own double. The library hands a date out only as 32-bit seconds, which hold no more than the years from
/// 1932 to 2069, so the date is written as a binary list of its own, where the one object is that double.
Value::Moment dateOf(plist_t node) {
    char* written = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &written, &length);
    const std::unique_ptr<char, decltype(&plist_to_bin_free)> owned(written, plist_to_bin_free);
    const std::string_view bytes(written ? written : "", written ? length : 0);
    const auto number = [&](std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t index = at; index < at + size && index < bytes.size(); ++index)
            value = value << 8 | static_cast<unsigned char>(bytes[index]);
        return value;
    };

    // The trailer's last 32 bytes: the size of an offset, the top object's number, and where the offsets lie.
    constexpr std::size_t trailerSize = 32;
    constexpr unsigned char dateMarker = 0x33;
    if (bytes.size() < trailerSize) return {secondsFrom1970To2001};
    const std::size_t trailer = bytes.size() - trailerSize;
    const std::size_t offsetSize = number(trailer + 6, 1);
    const std::uint64_t offsets = number(trailer + 24, 8);
    const std::uint64_t top = number(trailer + 16, 8);
    if (offsetSize < 1 || offsetSize > 8 || top > trailer || offsets > trailer) return {secondsFrom1970To2001};
    const std::uint64_t at = number(offsets + top * offsetSize, offsetSize);
    if (at + 9 > trailer || static_cast<unsigned char>(bytes[at]) != dateMarker) return {secondsFrom1970To2001};
    return {secondsFrom1970To2001 + std::bit_cast<double>(number(at + 1, 8))};
}

/// None past the depth that the checks above let through, which they should never let come about.
std::optional<Value> converted(plist_t node, int depth) {
    if (depth > deepest) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return scalarOf(node, plist_get_bool_val) != 0;
    case PLIST_UINT: return static_cast<std::int64_t>(scalarOf(node, plist_get_uint_val));
    case PLIST_REAL: return scalarOf(node, plist_get_real_val);
    case PLIST_STRING: return bytesOf(node, plist_get_string_ptr);
    case PLIST_DATA: return Value::Data{bytesOf(node, plist_get_data_ptr)};
    case PLIST_DATE: return dateOf(node);
    case PLIST_ARRAY: return elementsOf(node, depth);
    case PLIST_DICT: return membersOf(node, depth);
    default: return Value();
    }
}

} // namespace

std::optional<Value> parse(std::string_view bytes) {
    if (bytes.starts_with("\uFEFF")) bytes.remove_prefix(3);
    if (bytes.empty() || !std::in_range<std::uint32_t>(bytes.size())) return std::nullopt;
    const bool isBinary = bytes.starts_with("bplist00");
    if (isBinary ? !BinaryCheck(bytes).passes() : !XmlCheck(bytes).passes()) return std::nullopt;

    plist_t root = nullptr;
    (isBinary ? plist_from_bin : plist_from_xml)(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    const std::unique_ptr<void, decltype(&plist_free)> ownedRoot(root, plist_free);
    return converted(root, 0);
}

} // namespace PropertyList
