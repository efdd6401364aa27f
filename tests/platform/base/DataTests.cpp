#include "platform/base/Date.h"
#include "platform/base/Digest.h"
#include "platform/base/Json.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Strings.h"
#include "platform/base/Uuid.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace std::literals;

namespace {

/// A binary property list of the given objects, the first one on top, with one-byte offsets and references.
std::string binaryList(const std::vector<std::string>& objects) {
    std::string bytes = "bplist00";
    std::string offsets;
    for (const std::string& object : objects) {
        offsets += static_cast<char>(bytes.size());
        bytes += object;
    }
    std::string trailer(32, '\0');
    trailer[6] = trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = static_cast<char>(bytes.size());
    return bytes + offsets + trailer;
}

} // namespace

TEST(Json, ReadsOnlyTheTypeAskedFor) {
    const auto json = Json::parse(R"({"n": 3.0, "big": 18446744073709551615, "f": 1.5, "s": "1", "list": ["a", 1]})");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["n"].integer(), 3);
    EXPECT_EQ((*json)["big"].unsignedInteger(), UINT64_MAX);
    for (const char* key : {"big", "f", "s", "missing"})
        EXPECT_EQ((*json)[key].integer(), std::nullopt) << key;
    EXPECT_EQ((*json)["n"].boolean(), std::nullopt);
    EXPECT_EQ((*json)["list"].strings(), std::nullopt);
    EXPECT_TRUE((*json)["s"]["deeper"].isNull());
}

TEST(Json, RefusesDamagedAndBottomlessTexts) {
    for (const std::string& text :
         {""s, "[1"s, "[1] x"s, "[1]\0x"s, "\"\xFF\""s, "1e999"s, std::string(1'000'000, '[')})
        EXPECT_FALSE(Json::parse(text));
}

TEST(Json, KeepsToItsBudgetsOfValues) {
    // Lists and objects count as values; what was taken no longer counts as held.
    const auto takeLists = [](std::size_t depth, std::string_view, Value&) {
        return depth == 1 ? Json::Use::taken : Json::Use::keep;
    };
    const struct {
        const char* text;
        Json::Limits limits;
        bool taking;
        bool isRead;
    } cases[] = {
        {"[1,2,3]", {.mostValues = 4}, false, true},
        {"[1,2,3]", {.mostValues = 3}, false, false},
        {R"({"a":{"b":[]}})", {.mostValues = 3}, false, true},
        {R"({"a":{"b":[]}})", {.mostValues = 2}, false, false},
        {"[[1,2],[3,4],[5,6]]", {.mostHeld = 4}, true, true},
        {"[[1,2],[3,4],[5,6]]", {.mostHeld = 6}, false, false},
        {"[[1,2],[3,4],[5,6]]", {.mostValues = 9, .mostHeld = 4}, true, false},
    };
    for (const auto& [text, limits, taking, isRead] : cases)
        EXPECT_EQ(Json::parse(text, limits, taking ? Json::Elements(takeLists) : Json::Elements()).has_value(), isRead)
            << text << " " << limits.mostValues << " " << limits.mostHeld;
}

TEST(Json, ShowsEachElementOfAListAsItIsRead) {
    std::vector<std::string> seen;
    const auto see = [&](std::size_t depth, std::string_view key, Value& element) {
        seen.push_back(fmt::format("{} {} {}", depth, key, Json::compact(element)));
        if (element == Value("refused")) return Json::Use::refused;
        return element == Value(2) ? Json::Use::taken : Json::Use::keep;
    };
    EXPECT_EQ(Json::parse(R"({"a":[1,2],"b":[[2,3]]})", {}, see),
              Value(Value::Object{{"a", Value::Array{1}}, {"b", Value::Array{Value::Array{3}}}}));
    EXPECT_THAT(seen, testing::ElementsAre("2 a 1", "2 a 2", "3  2", "3  3", "2 b [3]"));
    EXPECT_FALSE(Json::parse(R"([1,["refused"]])", {}, see));
}

TEST(Json, FindsTheElementsOfAListWithoutReadingThem) {
    const struct {
        std::string text;
        std::optional<std::vector<std::string_view>> elements;
    } cases[] = {
        {" [ ] ", std::vector<std::string_view>{}},
        {"\xEF\xBB\xBF[1]", std::vector<std::string_view>{"1"}},
        {R"([1, "a,]\"[", {"b": [2, 3]}, []])",
         std::vector<std::string_view>{"1", R"( "a,]\"[")", R"( {"b": [2, 3]})", " []"}},
        {"[1}, 2]", std::vector<std::string_view>{"1}", " 2"}}, // left for the element's reading to refuse
        {"[1,]", std::nullopt},
        {"[,1]", std::nullopt},
        {"[1] x", std::nullopt},
        {"[1", std::nullopt},
        {R"(["a)", std::nullopt},
        {"{}", std::nullopt},
        {"[1]\0"s, std::nullopt},
        {"[" + Strings::joined(std::vector<std::string>(1024, "0"), ",") + "]", std::nullopt}, // over the budget
        {"[" + Strings::joined(std::vector<std::string>(1023, "0"), ",") + "]",
         std::vector<std::string_view>(1023, "0")},
    };
    for (const auto& [text, elements] : cases)
        EXPECT_EQ(Json::elementTexts(text, 1024), elements) << text;
}

TEST(Json, WritesAnyValue) {
    const Value value = Value::Object{{"b", Value::Array{1, 2.5, true}}, {"a", "/\n\x01\xFF"}};
    EXPECT_EQ(Json::compact(value), "{\"a\":\"\\/\\n\\u0001\uFFFD\",\"b\":[1,2.5,true]}");
    EXPECT_EQ(Json::pretty(Value::Object{{"a", Value::Array{1}}}), "{\n  \"a\" : [\n    1\n  ]\n}");
}

/// Writes the value in pieces, going into lists and objects down to `whole` levels and giving what is deeper whole.
void writeInPieces(Json::PrettyText& out, const Value& value, int whole) {
    const auto* array = value.array();
    const auto* object = value.object();
    if (whole == 0 || (!array && !object)) return out.element(value);
    out.open(array ? '[' : '{', array ? array->empty() : object->empty());
    if (array)
        for (const Value& element : *array)
            writeInPieces(out, element, whole - 1);
    else
        for (const auto& [key, member] : *object) {
            out.key(key);
            writeInPieces(out, member, whole - 1);
        }
    out.close(array ? ']' : '}');
}

TEST(Json, WritesInPiecesWhatItWritesWhole) {
    const Value nested = Value::Object{
        {"b", Value::Array{1, Value::Object{{"x/", "\n"}}, Value::Array{}}}, {"a", Value::Object{}}, {"c", "text"}};
    for (const Value& value : {Value(Value::Array{}), Value(Value::Object{}), Value(Value::Array{nested, 2}), nested})
        for (const int whole : {1, 2, 3, 4}) {
            Json::PrettyText out;
            writeInPieces(out, value, whole);
            EXPECT_EQ(out.text, Json::pretty(value)) << Json::compact(value) << " whole below " << whole;
        }
}

TEST(PropertyList, ReadsXmlAndBinary) {
    const auto xml = PropertyList::parse("<plist><dict><key>On</key><true/><key>N</key><integer>-2</integer>"
                                         "<key>At</key><date>2025-03-01T09:30:00Z</date>"
                                         "<key>L</key><array><string>a&amp;b</string></array></dict></plist>");
    ASSERT_TRUE(xml);
    EXPECT_EQ((*xml)["On"].boolean(), true);
    EXPECT_EQ((*xml)["N"].integer(), -2);
    EXPECT_EQ((*xml)["At"].date(), 1'740'821'400);
    EXPECT_EQ((*xml)["L"].strings(), std::vector{"a&b"s});
    EXPECT_EQ(PropertyList::parse(binaryList({"\xD1\x01\x02", "\x51k", "\x51v"})), Value(Value::Object{{"k", "v"}}));
}

TEST(PropertyList, RefusesHostileFiles) {
    std::string nested = "<plist>";
    for (int depth = 0; depth < 200'000; ++depth)
        nested += "<array>";
    // Lists that each name the next twice: a few bytes that the library would unpack into 2^n parts.
    const auto doubling = [](char lists) {
        std::vector<std::string> objects;
        for (char next = 1; next <= lists; ++next)
            objects.push_back({'\xA2', next, next});
        objects.push_back("\x51x");
        return binaryList(objects);
    };
    for (const std::string& bytes : {""s, "bplist00"s, nested, doubling(59), doubling(19), binaryList({"\xA1\0"s})})
        EXPECT_FALSE(PropertyList::parse(bytes)) << bytes.size();

    // A part named more than once is read each time, as long as the file holds a reference for it.
    EXPECT_EQ(PropertyList::parse(doubling(2)), Value(Value::Array(2, Value(Value::Array(2, Value("x"))))));
    EXPECT_EQ(PropertyList::parse(binaryList({"\xA3\x01\x01\x01", "\x51x"})), Value(Value::Array(3, Value("x"))));
}

/// `unit` over and over, `times` times, inside a list.
std::string repeated(std::string_view unit, int times) {
    std::string text = "<plist>";
    for (int time = 0; time < times; ++time)
        text += unit;
    return text;
}

TEST(PropertyList, ReadsXmlMarkupAsTheLibraryDoes) {
    const std::string readable[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"
        R"(<plist version="1.0"><dict><key>K</key><string>v</string></dict></plist>)",
        R"(<plist><!-- a > b <dict> --><dict><key>K</key><string>v</string></dict></plist>)",
        R"(<plist><dict><key>K</key><string><![CDATA[v]]></string></dict></plist>)",
        R"(<!DOCTYPE plist [ <!ENTITY e "<dict>"> ]><plist><dict a = ">" b="/>"><key>K</key><string>v</string></dict></plist>)",
    };
    for (const std::string& text : readable)
        EXPECT_EQ(PropertyList::parse(text), Value(Value::Object{{"K", "v"}})) << text;

    const std::string unreadable[] = {
        repeated(R"(<array a="/>">)", 200'000), // a quoted '>' ends no tag
        repeated(R"(<array a="/>">)", 2'000'000),
        repeated("<array><!---></array>-->", 40'000), // "<!--->" opens a comment, which hides the end tag
        repeated("<array><!---></array>-->", 400'000),
        repeated("<!---><array>", 60'000) + "-->",
        repeated("<array>", 129),
        "<plist><array><string><array></string></array></plist>",
        "<plist><array></dict></plist>",
        "<plist><array a=b></array></plist>",
        "<plist><array a=\"b></array></plist>",
        "<plist><unknown/></plist>",
        "<plist><array a='>'/></array></plist>",
        "<plist><![CDATA[</plist>",
        "<plist><?pi </plist>",
        "<!DOCTYPE plist [ <plist></plist>",
    };
    for (const std::string& text : unreadable)
        EXPECT_FALSE(PropertyList::parse(text)) << text.substr(0, 80);

    std::string deepest = repeated("<array>", 128);
    for (int depth = 0; depth < 128; ++depth)
        deepest += "</array>";
    EXPECT_TRUE(PropertyList::parse(deepest + "</plist>"));
}

TEST(PropertyList, ReadsEveryKindOfBinaryValue) {
    const std::string longText = "\x5F\x10\x10" + std::string(16, 't');
    const auto list = PropertyList::parse(binaryList(
        {"\xA8\x01\x02\x03\x04\x05\x06\x07\x08", "\x11\x01\x02", "\x23\x3F\xF8\0\0\0\0\0\0"s, "\x33\0\0\0\0\0\0\0\0"s,
         "\x42\xFF\0"s, "\x62\xD8\x3D\xDE\x00"s, "\x09", longText, "\xD1\x09\x0A", "\x51k", "\x51v"}));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, Value(Value::Array{258, 1.5, Value::Moment{978'307'200}, Value::Data{"\xFF\0"s}, "\U0001F600",
                                        true, std::string(16, 't'), Value::Object{{"k", "v"}}}));
}

TEST(PropertyList, DatesKeepTheirWholeRange) {
    // 14 December 1901, the first second of 1970 and 1 January 2400, which 32-bit seconds since 2001 cannot hold.
    const auto xml = PropertyList::parse("<plist><array><date>1901-12-14T00:00:00Z</date>"
                                         "<date>1970-01-01T00:00:00Z</date><date>2400-01-01T00:00:00Z</date>"
                                         "</array></plist>");
    ASSERT_TRUE(xml);
    EXPECT_EQ(*xml,
              Value(Value::Array{Value::Moment{-2'147'472'000}, Value::Moment{0}, Value::Moment{13'569'465'600}}));

    // In a binary list a date is a double, fraction and all: 2400 and a quarter second, and 1901 less half a second.
    const auto binary = PropertyList::parse(
        binaryList({"\xA2\x01\x02", "\x33\x42\x07\x73\xEE\xA4\x02\x00\x00"s, "\x33\xC1\xE7\x49\xDE\x47\xF0\x00\x00"s}));
    ASSERT_TRUE(binary);
    EXPECT_EQ(*binary, Value(Value::Array{Value::Moment{13'569'465'600.25}, Value::Moment{-2'147'428'799.5}}));
}

TEST(PropertyList, RefusesBinaryListsTheLibraryWouldMisread) {
    const std::vector<std::string> cases[] = {
        {"\xD1\x01\x02", "\x61\0\0"s, "\x51v"},     // a key holding U+0000
        {"\xD1\x01\x02", "\x52k\0"s, "\x51v"},      // a key cut short by a NUL
        {"\xD1\x01\x02", "\x61\xD8\x00"s, "\x51v"}, // a key of half a surrogate pair
        {"\xA1\x01", "\x62\xDC\x00\xD8\x00"s},      // a text of surrogates in the wrong order
        {"\xA1\x01", "\x53v\0w"s},                  // a text cut short by a NUL
        {"\xD1\x01\x02", "\x10\x05", "\x51v"},      // a key that isn't a text
        {"\xA1\x05", "\x51v"},                      // a reference past the last object
        {"\xA1\x01", "\x5F\x20\x01v"},              // a length that isn't an integer
        {"\xA1\x01", "\x44"
                     "ab"}, // data that runs into the offset table
    };
    for (const auto& objects : cases)
        EXPECT_FALSE(PropertyList::parse(binaryList(objects))) << testing::PrintToString(objects);

    std::string pastTheTable = binaryList({"\x51v"});
    pastTheTable[pastTheTable.size() - 1] = 100;
    EXPECT_FALSE(PropertyList::parse(pastTheTable));
}

TEST(Dates, ReadsAndWritesIso8601) {
    EXPECT_EQ(Dates::iso8601(1'740'821'400.9), "2025-03-01T09:30:00Z");
    EXPECT_EQ(Dates::fromIso8601("2025-03-01T10:30:00.5+01:00"), 1'740'821'400.5);
    EXPECT_EQ(Dates::fromIso8601("2025-03-01T09:30:00.25Z"), 1'740'821'400.25);
    // A fraction is digits only: an exponent would carry the date anywhere.
    for (const char* text : {"2025-03-01", "2025-02-30T09:30:00Z", "2025-03-01T09:30:00", "2025-03-01T09:30:00Zx",
                             "2025-03-01T00:00:00.1e308Z", "2025-03-01T00:00:00.5E3Z", "2025-03-01T00:00:00.Z",
                             "2025-03-01T00:00:00.-1Z", "2025-03-01T00:00:00.1.5Z"})
        EXPECT_EQ(Dates::fromIso8601(text), std::nullopt) << text;
}

// With a 32-bit time_t, each of these was written "1901-12-13T20:45:52Z". Mid-year, so that no zone changes the year.
TEST(Dates, AreWrittenPast2038AndLongBefore1970) {
    const std::pair<Date, std::string> dates[] = {{2'223'374'400, "2040-06-15T12:00:00Z"},
                                                  {4'294'967'296, "2106-02-07T06:28:16Z"},
                                                  {253'385'064'000, "9999-06-15T12:00:00Z"},
                                                  {-5'003'294'400, "1811-06-15T12:00:00Z"}};
    for (const auto& [date, text] : dates) {
        EXPECT_EQ(Dates::iso8601(date), text);
        EXPECT_EQ(Dates::fromIso8601(text), date);
        EXPECT_EQ(Dates::localText(date, "%Y"), text.substr(0, 4));
    }
}

TEST(Uuid, SurvivesItsText) {
    const Uuid id = Uuid::random();
    EXPECT_NE(id, Uuid::random());
    EXPECT_EQ(Uuid::parse(id.text()), id);
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Uuid::parse("e621e1f8xc36c-495a-93fc-0c247a3e6e5f"), std::nullopt);
}

TEST(Digest, MatchesKnownValues) {
    EXPECT_EQ(Digest::of(Digest::Algorithm::md5, "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Digest::of(Digest::Algorithm::sha1, "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// Work in the background may still be hashing when the program quits; the exit must not pull the library from under it.
TEST(Digest, ThreadsStillHashingWhileTheProgramExitsLeaveItExitingCleanly) {
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::atomic<int> started = 0;
            for (int i = 0; i < 4; ++i)
                std::thread([&started] {
                    ++started;
                    for (;;)
                        Digest::of(Digest::Algorithm::sha256, "a limit's key");
                }).detach();
            while (started < 4)
                std::this_thread::yield();
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}
