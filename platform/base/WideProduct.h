#pragma once

#include <cstdint>

/// The full product of two 64-bit numbers, on every target. Where the compiler has a 128-bit integer it multiplies
/// with it; elsewhere (32-bit targets) the same halves come from four 32-bit products.
namespace WideProduct {

struct Halves {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    bool operator==(const Halves&) const = default;
};

/// The product from four 32-bit products, whatever the target has.
constexpr Halves byParts(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle column gathers the two cross products and the carry out of the lowest; none of it overflows.
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return {.high = highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            .low = (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

constexpr Halves of(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {.high = static_cast<std::uint64_t>(product >> 64), .low = static_cast<std::uint64_t>(product)};
#else
    return byParts(a, b);
#endif
}

/// The high half alone: `a * b / 2^64`, which scales a hash `a` into `[0, b)`.
constexpr std::uint64_t high(std::uint64_t a, std::uint64_t b) {
    return of(a, b).high;
}

} // namespace WideProduct
