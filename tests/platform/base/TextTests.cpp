#include "platform/base/Path.h"
#include "platform/base/Regex.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST(Strings, TrimsAndSplitsByUnicodeRules) {
    EXPECT_EQ(Strings::trimmed("\u00A0\n a b\u2028\t"), "a b");
    EXPECT_EQ(Strings::trimmedSpaces(" \ta\n "), "a\n");
    EXPECT_EQ(Strings::trimmed("à"), "à") << "its last byte alone would be a no-break space";
    EXPECT_THAT(Strings::lines("a\r\nb\u2028\nc", Strings::Empty::keep), ElementsAre("a", "b", "", "c"));
    EXPECT_THAT(Strings::split(",a,,b", ','), ElementsAre("a", "b"));
    EXPECT_THAT(Strings::words(" one\u3000two\n"), ElementsAre("one", "two"));
    EXPECT_EQ(Strings::replaced("aaa", "aa", "b"), "ba");
}

TEST(Strings, ReadsOnlyWholeNumbersThatFit) {
    EXPECT_EQ(Strings::wholeNumber("+12"), 12);
    EXPECT_EQ(Strings::wholeNumber("-12"), -12);
    for (const char* text : {"", "+", "+-1", " 1", "1 ", "1.0", "9223372036854775808"})
        EXPECT_EQ(Strings::wholeNumber(text), std::nullopt) << text;
}

TEST(Strings, RepairsEachIllFormedSequenceOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\xFFz", "a\uFFFDz"},
        {"\xE2\x82", "\uFFFD"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& [damaged, repaired] : cases) {
        EXPECT_FALSE(Strings::isValidUtf8(damaged));
        EXPECT_EQ(Strings::repairedUtf8(damaged), repaired);
    }
    EXPECT_EQ(Strings::repairedUtf8("é€😀"), "é€😀");
    EXPECT_EQ(Strings::truncatedUtf8("a€", 3), "a");
}

TEST(Strings, ShowsTheInvisibleControlsOfANameWrittenOut) {
    const std::pair<const char*, const char*> cases[] = {
        {"rlo-\u202Egpj.exe", "rlo-<U+202E>gpj.exe"},
        {"a\u200Fb\u2066c\uFEFF", "a<U+200F>b<U+2066>c<U+FEFF>"},
        {"\u2068kept\u2069 \u2069lone", "\u2068kept\u2069 <U+2069>lone"},
        {"\u2068open", "<U+2068>open"},
        {"👩\u200D💻 زن\u200Cها", "👩\u200D💻 زن\u200Cها"},
        {"bad\xFF", "bad\uFFFD"},
        {"esc\x1B[31mred", "esc<U+001B>[31mred"},
        {"bell\x07 del\x7F", "bell<U+0007> del<U+007F>"},
        {"c1\u009B1m é", "c1<U+009B>1m é"},
        {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(Strings::shownText(name), shown) << name;

    // A name set apart in a sentence can't end its isolate early, and a copy gives it back as it is.
    const std::string sentence = "Move “" + Strings::isolatedName("x\u2069\u202Ey") + "” to the Trash?";
    EXPECT_EQ(Strings::shownText(sentence), "Move “\u2068x<U+2069><U+202E>y\u2069” to the Trash?");
    EXPECT_EQ(Strings::withoutIsolates(Strings::isolatedName("rlo-\u202Egpj.exe")), "rlo-\u202Egpj.exe");

    std::vector<std::size_t> origins;
    EXPECT_EQ(Strings::shownText("a\u202Eb", &origins), "a<U+202E>b");
    EXPECT_THAT(origins, ElementsAre(0, 1, 1, 1, 1, 1, 1, 1, 1, 4, 5));
    EXPECT_EQ(Strings::shownText("a\x1B", &origins), "a<U+001B>");
    EXPECT_THAT(origins, ElementsAre(0, 1, 1, 1, 1, 1, 1, 1, 1, 2));
}

TEST(Strings, PercentCodingKeepsAnyBytes) {
    EXPECT_EQ(Strings::percentEncoded("/a b%\xFF"), "/a%20b%25%FF");
    EXPECT_EQ(Strings::percentDecoded("/a%20b%25%ff"), "/a b%\xFF");
    EXPECT_EQ(Strings::percentDecoded("a%2"), std::nullopt);
}

TEST(Strings, FindsAByteBeyondASCIIWhereverItLies) {
    for (std::size_t length = 0; length <= 19; ++length) {
        const std::string plain(length, '~');
        EXPECT_TRUE(Strings::isAscii(plain)) << length;
        for (std::size_t at = 0; at < length; ++at)
            for (const char beyond : {'\x80', '\xff'}) {
                std::string text = plain;
                text[at] = beyond;
                EXPECT_FALSE(Strings::isAscii(text)) << length << " at " << at;
                EXPECT_TRUE(Strings::isAscii(std::string_view(text).substr(at + 1))) << length << " at " << at;
            }
    }
}

TEST(Unicode, ChangesFormWithoutTouchingDamagedBytes) {
    EXPECT_EQ(Unicode::lowercased("É\xFFZ"), "é\xFFz");
    EXPECT_EQ(Unicode::nfc("e\u0301\xFF"), "é\xFF");
    EXPECT_EQ(Unicode::folded("CafÉ"), "cafe");
    EXPECT_EQ(Unicode::capitalizedFirst("élan vital"), "Élan vital");
}

TEST(Unicode, CountsCharactersAsAReaderDoes) {
    EXPECT_EQ(Unicode::characterCount("e\u0301🇵🇹\r\n"), 3u);
    EXPECT_EQ(Unicode::prefix("e\u0301xy", 1), "e\u0301");
    EXPECT_EQ(Unicode::suffix("xye\u0301", 2), "ye\u0301");
}

TEST(Unicode, SortsLikeAFileManager) {
    std::vector<std::string> names{"v10", "Zebra", "v9", "éclair", "apple", "V9"};
    std::ranges::sort(names, Unicode::naturalLess);
    EXPECT_THAT(names, ElementsAre("apple", "éclair", "V9", "v9", "v10", "Zebra"));
}

TEST(Path, TakesPathsApart) {
    const struct {
        const char *path, *parent, *name, *extension;
    } cases[] = {
        {"/a/b.tar.gz", "/a", "b.tar.gz", "gz"},
        {"/a//b.app/", "/a", "b.app", "app"},
        {"/", "/", "/", ""},
        {"/.profile", "/", ".profile", ""},
        {"a.d/b", "a.d", "b", ""},
        {"a.", "", "a.", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Path::parent(row.path), row.parent) << row.path;
        EXPECT_EQ(Path::lastComponent(row.path), row.name) << row.path;
        EXPECT_EQ(Path::extension(row.path), row.extension) << row.path;
    }
}

TEST(Path, JoinsStandardizesAndNests) {
    EXPECT_EQ(Path::append("/", "a"), "/a");
    EXPECT_EQ(Path::append("/a/", "/b"), "/a/b");
    EXPECT_EQ(Path::standardized("/../a//./b/../c/"), "/a/c");
    EXPECT_EQ(Path::standardized("a/../../b"), "../b");
    EXPECT_TRUE(Path::isAtOrInside("/a", "/a/"));
    EXPECT_TRUE(Path::isInside("/a", "/"));
    EXPECT_FALSE(Path::isInside("/a", "/a"));
    EXPECT_FALSE(Path::isAtOrInside("/ab", "/a"));
    EXPECT_FALSE(Path::isAtOrInside("/a", ""));
}

TEST(Regex, GivesCapturesAsViewsOfTheBytes) {
    const auto matches = Regex(R"((\w+)=(\d+)?)").findAll("é=1 b=");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0][1], "é");
    EXPECT_EQ(matches[1].offset, 5u);
    EXPECT_EQ(matches[1].groups[2], std::nullopt);
    EXPECT_FALSE(Regex("a+").matchWhole("aab"));
    EXPECT_EQ(Regex(Regex::escaped("a.b")).replaced("a.b axb", "$1"), "$1 axb");
}

TEST(Regex, SurvivesBadPatternsAndHostileText) {
    EXPECT_FALSE(Regex("(").isFoundIn("("));
    EXPECT_TRUE(Regex("a*b").matchWhole(std::string(1'000'000, 'a') + "b"));
    EXPECT_FALSE(Regex("(a+)+b").isFoundIn(std::string(60, 'a')));
}
