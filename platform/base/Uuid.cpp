#include "platform/base/Uuid.h"

#include "platform/base/Strings.h"

#include <random>

#include <fmt/format.h>

namespace {

bool followsDash(std::size_t byteIndex) {
    return byteIndex == 4 || byteIndex == 6 || byteIndex == 8 || byteIndex == 10;
}

} // namespace

Uuid Uuid::random() {
    thread_local std::random_device source;
    Uuid id;
    for (std::size_t index = 0; index < id.bytes.size();)
        for (std::uint32_t bits = source(), taken = 0; taken < 4; ++taken, bits >>= 8)
            id.bytes[index++] = static_cast<std::uint8_t>(bits);
    id.bytes[6] = (id.bytes[6] & 0x0F) | 0x40; // version 4
    id.bytes[8] = (id.bytes[8] & 0x3F) | 0x80; // the standard variant
    return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid id;
    for (std::size_t index = 0, at = 0; index < id.bytes.size(); ++index, at += 2) {
        if (followsDash(index) && text[at++] != '-') return std::nullopt;
        if (!Strings::isHexDigit(text[at]) || !Strings::isHexDigit(text[at + 1])) return std::nullopt;
        id.bytes[index] = *Strings::wholeNumber<std::uint8_t>(text.substr(at, 2), 16);
    }
    return id;
}

std::string Uuid::text() const {
    std::string result;
    for (std::size_t index = 0; index < bytes.size(); ++index)
        result += fmt::format("{}{:02X}", followsDash(index) ? "-" : "", bytes[index]);
    return result;
}
