#include "core/scan/ChunkedColumn.h"

#include <deque>
#include <gmock/gmock.h>
#include <numeric>

namespace {

using Column = ChunkedColumn<std::int64_t>;

Column counting(std::size_t count) {
    Column column;
    column.resize(count);
    std::iota(column.data(), column.data() + count, 0);
    return column;
}

std::vector<std::int64_t> valuesOf(const Column& column) {
    std::vector<std::int64_t> values;
    for (std::size_t index = 0; index < column.size(); ++index)
        values.push_back(column[index]);
    return values;
}

} // namespace

// Enough scattered changes that the column finds its own chunks among thousands.
TEST(ChunkedColumn, CopiesChangeOnlyTheirOwnValues) {
    constexpr std::size_t count = 40'000;
    const Column original = counting(count);
    Column copy = original;
    std::vector<std::int64_t> expected = valuesOf(original);
    // Scattered, but close enough that every chunk changes.
    for (std::size_t index = 1; index < count; index += Column::chunkSize - 1) {
        copy.edit(index) = -copy[index];
        expected[index] = -expected[index];
    }
    Column again = copy;
    again.edit(12) = 1000;
    std::vector<std::int64_t> expectedAgain = expected;
    expectedAgain[12] = 1000;

    EXPECT_EQ(valuesOf(original), valuesOf(counting(count)));
    EXPECT_EQ(valuesOf(copy), expected);
    EXPECT_EQ(valuesOf(again), expectedAgain);
    for (std::size_t index = 0; index < count; ++index) {
        ASSERT_EQ(again.sharesChunkWith(copy, index), index / Column::chunkSize != 12 / Column::chunkSize) << index;
        ASSERT_FALSE(copy.sharesChunkWith(original, index)) << index;
    }

    // A builder's block holds what the chunks held, and growing keeps it.
    again.resize(count + 1);
    again.data()[count] = 7;
    expectedAgain.push_back(7);
    EXPECT_EQ(valuesOf(again), expectedAgain);
    EXPECT_EQ(valuesOf(copy), expected);
}

TEST(ChunkedColumn, KeepsItsValuesWhenTheCopiesSharingThemGo) {
    Column copy = counting(100);
    {
        const Column other = copy;
        copy.edit(50) = -1;
        EXPECT_FALSE(copy.sharesChunkWith(other, 50));
        EXPECT_EQ(other[50], 50);
    }
    Column shared = copy;
    shared.edit(51) = -2;
    shared = Column();
    copy.edit(50) = -3;
    copy.edit(99) = -4;
    EXPECT_EQ(copy[50], -3);
    EXPECT_EQ(copy[51], 51);
    EXPECT_EQ(copy[99], -4);
}

// Pools of chunks outlive the copies that cut them while later copies read them, and go with the last.
TEST(ChunkedColumn, ManyCopiesMadeAndDroppedInTurnEachKeepTheirOwnValues) {
    constexpr std::size_t count = 10'000;
    const Column original = counting(count);
    std::deque<std::pair<Column, std::vector<std::int64_t>>> copies;
    for (std::int64_t round = 1; round <= 200; ++round) {
        auto [column, expected] = copies.empty() ? std::pair(original, valuesOf(original)) : copies.back();
        for (std::size_t index = round % 89; index < count; index += 89 + round % 5) {
            column.edit(index) = -round;
            expected[index] = -round;
        }
        copies.emplace_back(std::move(column), std::move(expected));
        // The oldest go first, or else the one in the middle.
        if (copies.size() > 4) copies.erase(round % 3 == 0 ? copies.begin() + 2 : copies.begin());
        for (const auto& [copy, values] : copies)
            ASSERT_EQ(valuesOf(copy), values) << "round " << round;
    }
    EXPECT_EQ(valuesOf(original), valuesOf(counting(count)));
}
