#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// A universally unique identifier; all zeros unless made by `random` or `parse`.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();
    /// Reads the canonical 36 characters, in either letter case.
    static std::optional<Uuid> parse(std::string_view text);
    /// The canonical 36 characters, in upper case.
    std::string text() const;

    auto operator<=>(const Uuid&) const = default;
};

template <>
struct std::hash<Uuid> {
    std::size_t operator()(const Uuid& id) const {
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()});
    }
};
