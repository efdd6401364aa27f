#include "platform/base/SerialQueue.h"

#include <gtest/gtest.h>
#include <numeric>

TEST(SerialQueue, KeepsTheOrderOfCallsAndFinishesBeforeItGoes) {
    std::vector<int> order;
    {
        SerialQueue queue;
        for (int number = 0; number < 200; ++number) {
            const auto work = [&order, number] { order.push_back(number); };
            number % 7 == 0 ? queue.sync(work) : queue.async(work);
        }
    }
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}
