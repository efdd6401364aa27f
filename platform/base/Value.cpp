#include "platform/base/Value.h"

#include <cmath>
#include <utility>

void Value::setUnsigned(std::uint64_t value) {
    if (std::in_range<std::int64_t>(value))
        value_ = static_cast<std::int64_t>(value);
    else
        value_ = value;
}

std::optional<bool> Value::boolean() const {
    if (const auto* value = std::get_if<bool>(&value_)) return *value;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integer() const {
    if (const auto* value = std::get_if<std::int64_t>(&value_)) return *value;
    const auto* real = std::get_if<double>(&value_);
    if (real && std::trunc(*real) == *real && *real >= -0x1p63 && *real < 0x1p63)
        return static_cast<std::int64_t>(*real);
    return std::nullopt;
}

std::optional<std::uint64_t> Value::unsignedInteger() const {
    if (const auto* value = std::get_if<std::uint64_t>(&value_)) return *value;
    if (const auto value = integer(); value && *value >= 0) return static_cast<std::uint64_t>(*value);
    return std::nullopt;
}

std::optional<double> Value::number() const {
    if (const auto* value = std::get_if<double>(&value_)) return *value;
    if (const auto* value = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*value);
    if (const auto* value = std::get_if<std::uint64_t>(&value_)) return static_cast<double>(*value);
    return std::nullopt;
}

std::optional<std::string> Value::string() const {
    if (const auto* value = std::get_if<std::string>(&value_)) return *value;
    return std::nullopt;
}

std::optional<std::vector<std::string>> Value::strings() const {
    if (!array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const Value& element : *array()) {
        auto text = element.string();
        if (!text) return std::nullopt;
        texts.push_back(std::move(*text));
    }
    return texts;
}

std::optional<double> Value::date() const {
    if (const auto* value = std::get_if<Moment>(&value_)) return value->secondsSince1970;
    return std::nullopt;
}

const Value& Value::operator[](std::string_view key) const {
    static const Value null;
    if (!object()) return null;
    const auto member = object()->find(key);
    return member == object()->end() ? null : member->second;
}

bool Value::operator==(const Value& other) const {
    return value_ == other.value_;
}
