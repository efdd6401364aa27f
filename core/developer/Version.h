#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A version number read from the name of a folder or file.
struct Version {
    /// The numbers in the order they appear; empty when the name has no digit.
    std::vector<std::int64_t> parts;
    bool isPrerelease = false;

    /// Reads the dotted number that starts at the name's first digit. Never fails; a number too large becomes 0.
    static Version fromName(std::string_view name);

    /// Whether a lower-case word such as "beta" or "rc1" marks a prerelease.
    static bool isPrereleaseWord(std::string_view word);
    /// Whether the text that follows a number, such as "-rc.1" or "a1", marks a prerelease.
    static bool isPrereleaseSuffix(std::string_view suffix);

    /// The first numbers, or all, joined with dots.
    std::string text(std::size_t mostParts = SIZE_MAX) const;

    /// Equality takes both fields, but the order takes only the numbers, a missing one counting as 0: 1.0, 1.0.0
    /// and 1.0-beta all differ, yet none comes before another.
    bool operator==(const Version&) const = default;
    std::weak_ordering operator<=>(const Version& other) const;
};
