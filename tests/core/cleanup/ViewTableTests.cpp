#include "core/cleanup/ViewTable.h"

#include <gmock/gmock.h>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

/// What a table holds, in the order of its keys.
std::map<std::string, int> contents(const ViewTable<int>& table) {
    std::map<std::string, int> held;
    for (const auto& [key, value] : table)
        EXPECT_TRUE(held.emplace(std::string(key), value).second) << key;
    return held;
}

TEST(ViewTable, FindsWhatAMapWouldAfterEveryChange) {
    // Keys that share long beginnings, like the paths it is made for, and few slots at first, so that runs of taken
    // slots grow long and taking entries out moves the later ones of a run back.
    std::vector<std::string> keys;
    for (int number = 0; number < 400; ++number)
        keys.push_back("/home/someone/Projects/project-" + std::to_string(number % 7) + "/part-" +
                       std::to_string(number));
    const std::vector<std::string> copies = keys;
    std::mt19937 random(3);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    ViewTable<int> table;
    std::map<std::string, int> expected;
    for (int step = 0; step < 6000; ++step) {
        const std::size_t chosen = pick(step < 3000 ? keys.size() : 60);
        const std::string& key = keys[chosen];
        switch (pick(6)) {
        case 0:
        case 1:
        case 2: {
            const auto [entry, isNew] =
                pick(2) ? table.tryEmplace(key) : table.tryEmplace(key, ViewTable<int>::hashOf(key));
            ASSERT_EQ(isNew, !expected.contains(key)) << step;
            ASSERT_EQ(entry->first, key);
            entry->second = step;
            expected[key] = step;
            break;
        }
        case 3:
        case 4:
            if (const auto entry = table.find(key); entry != table.end()) {
                table.erase(entry);
                expected.erase(key);
            }
            break;
        default: {
            // A copy, or a key that views into another text with the same bytes, is found as well.
            if (pick(4) == 0) table = ViewTable<int>(table);
            if (const auto entry = table.find(key); entry != table.end()) entry->first = copies[chosen];
            break;
        }
        }
        ASSERT_EQ(table.size(), expected.size()) << step;
        for (const std::string& each : keys) {
            const auto entry = table.find(each);
            ASSERT_EQ(entry != table.end(), expected.contains(each)) << step << " " << each;
            if (entry != table.end()) {
                ASSERT_EQ(entry->second, expected[each]) << step << " " << each;
            }
        }
    }
    EXPECT_EQ(contents(table), expected);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.contains(keys[0]));
}

TEST(ViewTable, AWalkThatTakesEntriesOutSeesEachOnceAndKeepsTheRestFindable) {
    std::vector<std::string> keys;
    for (int number = 0; number < 100; ++number)
        keys.push_back("k" + std::to_string(number));
    ViewTable<int> table;
    table.reserve(10);
    for (int number = 0; number < 100; ++number)
        table.tryEmplace(keys[static_cast<std::size_t>(number)]).first->second = number;
    std::map<std::string, int> seen;
    for (auto entry = table.begin(); entry != table.end();) {
        seen.emplace(std::string(entry->first), entry->second);
        if (entry->second % 3 == 0)
            entry = table.erase(entry);
        else
            ++entry;
    }
    EXPECT_EQ(seen.size(), 100u);
    std::map<std::string, int> kept;
    for (const auto& [key, value] : seen)
        if (value % 3 != 0) kept.emplace(key, value);
    EXPECT_EQ(contents(table), kept);
    for (const auto& [key, value] : kept)
        EXPECT_EQ(table.at(key), value);
    EXPECT_THROW(table.at("k0"), std::out_of_range);
}

TEST(ViewTable, EveryByteOfAKeyCountsInItsHash) {
    // Each length reads its bytes another way; a byte that none of them reads would make keys that differ only there
    // collide, which costs every question about them a comparison.
    std::set<std::size_t> hashes;
    std::size_t keys = 0;
    for (std::size_t size = 0; size <= 48; ++size) {
        const std::string plain(size, 'a');
        hashes.insert(ViewTable<int>::hashOf(plain));
        ++keys;
        for (std::size_t position = 0; position < size; ++position) {
            std::string changed = plain;
            changed[position] = 'b';
            hashes.insert(ViewTable<int>::hashOf(changed));
            ++keys;
        }
    }
    EXPECT_EQ(hashes.size(), keys);
}

} // namespace
