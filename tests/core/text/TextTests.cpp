#include "core/text/ConfigurationLines.h"
#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "core/text/Shell.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <limits>

using testing::ElementsAre;

TEST(Format, DiskSizesAreDecimalAndRollOverAfterRounding) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "0 KB"},
        {0, "0 KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {10'400, "10 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'550'000, "1.6 MB"},
        {100'000'000, "100 MB"},
        {999'960'000, "1 GB"},
        {2'050'000'000, "2.05 GB"},
        {2'500'000'000, "2.5 GB"},
        {4'000'000'000'000, "4 TB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(Format::bytes(size), text);
}

TEST(Format, MemoryIsBinaryAndOnlyInMegabytesAndGigabytes) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 MB"},
        {512 << 10, "0.5 MB"},
        {1000 << 20, "1,000 MB"},
        {(1 << 30) - 1, "1 GB"},
        {1280 << 20, "1.25 GB"},
        {2ull << 40, "2,048 GB"},
        {std::numeric_limits<std::uint64_t>::max(), "8,589,934,592 GB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(Format::memory(size), text);
}

TEST(Format, CountsAndPercentages) {
    EXPECT_EQ(Format::count(-123'456), "-123,456");
    EXPECT_EQ(Format::items(0), "0 items");
    EXPECT_EQ(Format::items(1), "1 item");
    EXPECT_EQ(Format::items(1'234'567), "1,234,567 items");

    EXPECT_EQ(Format::percent(5, 0), "–");
    EXPECT_EQ(Format::percent(0, 10), "0%");
    EXPECT_EQ(Format::percent(5, 1000), "<1%");
    EXPECT_EQ(Format::percent(15, 1000), "2%");
    EXPECT_EQ(Format::percent(995, 1000), "100%");
}

TEST(Format, TimesUseOneWholeUnit) {
    using Dates::day;
    constexpr Date now = 2'000'000'000;
    const std::pair<Seconds, const char*> ages[] = {
        {-500, "Just now"},           {59, "Just now"},           {60, "1 minute ago"},      {7200, "2 hours ago"},
        {6 * day, "6 days ago"},      {29 * day, "4 weeks ago"},  {30 * day, "1 month ago"}, {90 * day, "3 months ago"},
        {364 * day, "11 months ago"}, {800 * day, "2 years ago"},
    };
    for (const auto& [age, text] : ages)
        EXPECT_EQ(Format::relative(now - age, now), text);
    // A clock some hours ahead is no news; a date days ahead, or centuries either way, is told as it is.
    const std::pair<Seconds, const char*> farAges[] = {{-23 * 3600, "Just now"},
                                                       {-2 * day, "In 2 days"},
                                                       {-374 * 365 * day, "In 374 years"},
                                                       {125 * 365 * day, "125 years ago"}};
    for (const auto& [age, text] : farAges)
        EXPECT_EQ(Format::relative(now - age, now), text);
    EXPECT_EQ(Format::relative(std::nullopt, now), "Unknown");

    const std::pair<Seconds, const char*> durations[] = {
        {0, "1 minute"}, {3599, "59 minutes"}, {3600, "1 hour"}, {86'399, "23 hours"}, {40 * day, "40 days"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(Format::duration(seconds), text);
}

TEST(Home, IsShortenedAndExpandedByWholeComponents) {
    TemporaryHome::pretendHomeIs("/Users/anna");
    EXPECT_EQ(Format::path("/Users/anna"), "~");
    EXPECT_EQ(Format::path("/Users/anna/a\xFF"), "~/a\uFFFD");
    EXPECT_EQ(Format::path("/Users/annabel"), "/Users/annabel");
    EXPECT_EQ(Home::expand("~", Home::path()), "/Users/anna");
    EXPECT_EQ(Home::expand("~/Desktop", Home::path()), "/Users/anna/Desktop");
    EXPECT_EQ(Home::expand("~user", Home::path()), "~user");
    EXPECT_EQ(Home::expand("~/x", "/"), "/x");
}

TEST(Describe, JoinsNamesAndPaths) {
    EXPECT_EQ(describeList({}), "");
    EXPECT_EQ(describeList({"A"}), "A");
    EXPECT_EQ(describeList({"A", "B", "C"}), "A, B and C");
    EXPECT_EQ(describePaths({TemporaryHome::path("a"), "/c"}, 3), "~/a, /c");
    EXPECT_EQ(describePaths({"/a", "/b", "/c", "/d"}, 3), "/a, /b, /c and 1 more");
}

TEST(Shell, LeavesPlainWordsReadable) {
    EXPECT_EQ(Shell::command({}), "");
    EXPECT_EQ(Shell::command({"", "ls", "-la", "x=1", "=x", "~/x", "it's", "café"}),
              R"('' ls -la x=1 '=x' '~/x' 'it'\''s' 'café')");
}

TEST(Shell, ARealShellReadsBackExactlyTheArguments) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string line = Shell::command({"printf", "[%s]", "", "$(id) `id` $HOME *", "'\\'", everyByte});

    ASSERT_EQ(std::system((line + " > " + Shell::quote(TemporaryHome::path("out"))).c_str()), 0);
    EXPECT_EQ(TemporaryHome::read("out"), "[][$(id) `id` $HOME *]['\\'][" + everyByte + "]");
}

TEST(TerminalScript, EscapesTheCommandAndRefusesControlCharacters) {
    EXPECT_EQ(TerminalScript::source(R"(echo "é\")"), "tell application \"Terminal\"\nactivate\n"
                                                      R"(do script "echo \"é\\\"")"
                                                      "\nend tell");
    for (const char* control : {"\n", "\r", "\t", "\x03", "\x1B", "\x7F", "\xC2\x85", "\xC2\x9B", "\u2028", "\u2029"})
        EXPECT_EQ(TerminalScript::source(std::string("ls 'a") + control + "b'"), std::nullopt);
}

TEST(ConfigurationLines, CommentsEndALine) {
    EXPECT_THAT(VersionPins::lines("# all\r\nnode\t20.1  # lts\n \t\u2028a \"b#c\""),
                ElementsAre(ElementsAre("node", "20.1"), ElementsAre("a", "\"b")));
    EXPECT_EQ(VersionPins::withoutComment(R"(a = "#'" # b)"), R"(a = "#'" )");
    EXPECT_EQ(VersionPins::withoutComment(R"(a = "\"# b)"), R"(a = "\")");
    EXPECT_EQ(VersionPins::withoutComment("it's # open"), "it's # open");
}
