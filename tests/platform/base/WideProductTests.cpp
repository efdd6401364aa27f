#include "platform/base/WideProduct.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

/// Long multiplication in 16-bit digits: slow, plain, and free of anything the target may lack.
WideProduct::Halves schoolbook(std::uint64_t a, std::uint64_t b) {
    std::array<std::uint32_t, 8> digits{};
    for (int i = 0; i < 4; ++i) {
        std::uint32_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t product = static_cast<std::uint32_t>((a >> (16 * i)) & 0xFFFF) *
                                              static_cast<std::uint32_t>((b >> (16 * j)) & 0xFFFF) +
                                          digits[i + j] + carry;
            digits[i + j] = product & 0xFFFF;
            carry = product >> 16;
        }
        digits[i + 4] = carry;
    }
    WideProduct::Halves halves;
    for (int k = 3; k >= 0; --k) {
        halves.low = (halves.low << 16) | digits[k];
        halves.high = (halves.high << 16) | digits[k + 4];
    }
    return halves;
}

} // namespace

TEST(WideProduct, BothWaysGiveTheFullProductOfAnyTwoNumbers) {
    std::vector<std::uint64_t> values = {0,
                                         1,
                                         2,
                                         0xFFFFFFFF,
                                         0x100000000,
                                         0xFFFFFFFFFFFFFFFF,
                                         0x8000000000000000,
                                         0x9E3779B97F4A7C15,
                                         0xFFFFFFFF00000000,
                                         0x00000000FFFFFFFF};
    std::mt19937_64 random(2026);
    for (int i = 0; i < 2000; ++i)
        values.push_back(random() >> (random() % 64));
    for (const std::uint64_t a : values)
        for (const std::uint64_t b : {values[a % values.size()], random(), std::uint64_t{16}, ~a}) {
            const WideProduct::Halves expected = schoolbook(a, b);
            ASSERT_EQ(WideProduct::byParts(a, b), expected) << a << " × " << b;
            ASSERT_EQ(WideProduct::of(a, b), expected) << a << " × " << b;
        }
    static_assert(WideProduct::byParts(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF) ==
                  WideProduct::Halves{.high = 0xFFFFFFFFFFFFFFFE, .low = 1});
}

TEST(WideProduct, TheHighHalfScalesAHashIntoARange) {
    EXPECT_EQ(WideProduct::high(0, 1000), 0u);
    EXPECT_EQ(WideProduct::high(0xFFFFFFFFFFFFFFFF, 1000), 999u);
    EXPECT_EQ(WideProduct::high(0x8000000000000000, 1000), 500u);
}
