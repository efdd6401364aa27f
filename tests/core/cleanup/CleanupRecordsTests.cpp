#include "core/cleanup/CleanupSession.h"

#include <functional>
#include <gmock/gmock.h>

using namespace testing;

namespace {

CleanupRecords threeRecords() {
    return std::vector<CleanupRecord>{{.title = "a"}, {.title = "b"}, {.title = "c"}};
}

std::vector<std::string> titlesOf(const CleanupRecords& records) {
    std::vector<std::string> titles;
    for (const CleanupRecord& record : records)
        titles.push_back(record.title);
    return titles;
}

} // namespace

TEST(CleanupRecords, CopiesShareThemUntilOneChangesThem) {
    const std::vector<std::pair<std::function<void(CleanupRecords&)>, std::vector<std::string>>> changes = {
        {[](CleanupRecords& records) { records.push_back({.title = "d"}); }, {"a", "b", "c", "d"}},
        {[](CleanupRecords& records) { records.emplace_back().title = "d"; }, {"a", "b", "c", "d"}},
        {[](CleanupRecords& records) { records.pop_back(); }, {"a", "b"}},
        {[](CleanupRecords& records) { records[1].title = "x"; }, {"a", "x", "c"}},
        {[](CleanupRecords& records) { records.at(2).title = "x"; }, {"a", "b", "x"}},
        {[](CleanupRecords& records) { records.back().title = "x"; }, {"a", "b", "x"}},
        {[](CleanupRecords& records) {
             for (CleanupRecord& record : records)
                 record.title += "!";
         },
         {"a!", "b!", "c!"}},
        {[](CleanupRecords& records) {
             const std::vector<CleanupRecord> more{{.title = "x"}};
             records.insert(records.values().begin() + 1, more.begin(), more.end());
         },
         {"a", "x", "b", "c"}},
        {[](CleanupRecords& records) { records.edit().erase(records.edit().begin()); }, {"b", "c"}},
        {[](CleanupRecords& records) { records.clear(); }, {}},
    };
    for (const auto& [change, expected] : changes) {
        const CleanupSession original{.records = threeRecords()};
        CleanupSession copy = original;
        EXPECT_TRUE(copy.records.isSharedWith(original.records));
        change(copy.records);
        EXPECT_EQ(titlesOf(copy.records), expected);
        EXPECT_THAT(titlesOf(original.records), ElementsAre("a", "b", "c"));
        EXPECT_FALSE(copy.records.isSharedWith(original.records));
        EXPECT_EQ(copy == original, expected == titlesOf(original.records));
    }
}

TEST(CleanupRecords, TakingThemLeavesTheOtherCopiesAsTheyAre) {
    CleanupRecords records = threeRecords();
    const CleanupRecords copy = records;
    EXPECT_THAT(titlesOf(records.take()), ElementsAre("a", "b", "c"));
    EXPECT_TRUE(records.empty());
    EXPECT_THAT(titlesOf(copy), ElementsAre("a", "b", "c"));

    CleanupRecords alone = threeRecords();
    const CleanupRecord* first = &alone[0];
    EXPECT_EQ(&alone.take()[0], first) << "moved, not copied";
}
