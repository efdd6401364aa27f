#include "platform/base/PropertyList.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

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
        if (object >= objects_ || depth > deepest) return false;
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
    bool isDamaged_ = false;
};

bool isShallowXml(std::string_view text) {
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        if (rest.starts_with("!--"))
            at = text.find("-->", at);
        else if (rest.starts_with("![CDATA["))
            at = text.find("]]>", at);
        else if (rest.starts_with("/array") || rest.starts_with("/dict"))
            --depth;
        else if (rest.starts_with("array") || rest.starts_with("dict"))
            depth += !rest.substr(0, rest.find('>')).ends_with('/');
        if (depth < 0 || depth > deepest || at == std::string_view::npos) return false;
    }
    return true;
}

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};

Value converted(plist_t node);

Value::Array elementsOf(plist_t array) {
    plist_array_iter position = nullptr;
    plist_array_new_iter(array, &position);
    const std::unique_ptr<void, Free> ownedPosition(position);
    Value::Array elements;
    for (;;) {
        plist_t element = nullptr;
        plist_array_next_item(array, position, &element);
        if (!element) return elements;
        elements.push_back(converted(element));
    }
}

Value::Object membersOf(plist_t dictionary) {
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
        members.insert_or_assign(key, converted(member));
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

Value converted(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: return scalarOf(node, plist_get_bool_val) != 0;
    case PLIST_UINT: return static_cast<std::int64_t>(scalarOf(node, plist_get_uint_val));
    case PLIST_REAL: return scalarOf(node, plist_get_real_val);
    case PLIST_STRING: return bytesOf(node, plist_get_string_ptr);
    case PLIST_DATA: return Value::Data{bytesOf(node, plist_get_data_ptr)};
    case PLIST_DATE: return dateOf(node);
    case PLIST_ARRAY: return elementsOf(node);
    case PLIST_DICT: return membersOf(node);
    default: return {};
    }
}

} // namespace

std::optional<Value> parse(std::string_view bytes) {
    if (bytes.starts_with("\uFEFF")) bytes.remove_prefix(3);
    if (bytes.empty() || !std::in_range<std::uint32_t>(bytes.size())) return std::nullopt;
    const bool isBinary = bytes.starts_with("bplist00");
    if (isBinary ? !BinaryCheck(bytes).passes() : !isShallowXml(bytes)) return std::nullopt;

    plist_t root = nullptr;
    (isBinary ? plist_from_bin : plist_from_xml)(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    const std::unique_ptr<void, decltype(&plist_free)> ownedRoot(root, plist_free);
    return converted(root);
}

} // namespace PropertyList
