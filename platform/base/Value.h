#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// A value of a JSON text or a property list. Reading never throws: asking for the wrong type gives none, and a
/// missing member is null, so `plist["Info"]["Name"].string()` is safe on any input.
class Value {
public:
    using Array = std::vector<Value>;
    /// Members in the order of their keys' bytes.
    using Object = std::map<std::string, Value, std::less<>>;
    /// The two types that only property lists have.
    struct Moment {
        double secondsSince1970;
        bool operator==(const Moment&) const = default;
    };
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };

    Value() = default;
    Value(std::same_as<bool> auto value) : value_(value) {}
    Value(std::signed_integral auto value) : value_(std::int64_t{value}) {}
    template <std::unsigned_integral Unsigned>
    requires(!std::same_as<Unsigned, bool>) Value(Unsigned value) { setUnsigned(value); }
    Value(double value) : value_(value) {}
    Value(std::string value) : value_(std::move(value)) {}
    Value(std::string_view value) : value_(std::string(value)) {}
    Value(const char* value) : value_(std::string(value)) {}
    Value(Array value) : value_(std::move(value)) {}
    Value(Object value) : value_(std::move(value)) {}
    Value(Moment value) : value_(value) {}
    Value(Data value) : value_(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    std::optional<bool> boolean() const;
    /// A number without a fraction that fits the type, however it was written ("3", "3.0").
    std::optional<std::int64_t> integer() const;
    std::optional<std::uint64_t> unsignedInteger() const;
    /// Any number.
    std::optional<double> number() const;
    std::optional<std::string> string() const;
    /// An array that holds nothing but strings.
    std::optional<std::vector<std::string>> strings() const;
    /// In seconds since 1970.
    std::optional<double> date() const;
    const Data* data() const { return std::get_if<Data>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Object* object() const { return std::get_if<Object>(&value_); }

    /// An object's member; null when there is none or this is no object.
    const Value& operator[](std::string_view key) const;
    /// Whether this is an object with that member, even a null one.
    bool has(std::string_view key) const { return object() && object()->contains(key); }

    bool operator==(const Value&) const;

private:
    void setUnsigned(std::uint64_t value);

    /// The unsigned alternative holds only what the signed one can't, so that equal numbers compare equal.
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object, Moment, Data>
        value_;
};

/// What `decode` makes of each element; none when the value is no array or any element gives none.
template <class Decode, class Element = typename std::invoke_result_t<Decode, const Value&>::value_type>
std::optional<std::vector<Element>> decodeEach(const Value& array, Decode decode) {
    if (!array.array()) return std::nullopt;
    std::vector<Element> elements;
    elements.reserve(array.array()->size());
    for (const Value& stored : *array.array()) {
        auto element = decode(stored);
        if (!element) return std::nullopt;
        elements.push_back(std::move(*element));
    }
    return elements;
}
