#include "platform/ui/Ui.h"
#include "platform/ui/qt/Typesetting.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

using namespace ui;

namespace {

View box(const char* name) {
    return Rectangle(Colors::accent).accessibleName(name);
}

TEST(Layout, ARowSharesSpareRoomEquallyAndSpacersComeLast) {
    Driver driver(
        [] {
            return Row{.spacing = 10,
                       .items = {box("fixed").width(70), box("a"), Spacer(), box("b"), box("capped").maxWidth(50)}};
        },
        {560, 100});
    EXPECT_EQ(driver.frame("a"), (Rect{80, 0, 200, 100}));
    EXPECT_EQ(driver.frame("b").width, 200);
    EXPECT_EQ(driver.frame("capped").right(), 560);
}

TEST(Layout, WhatIsAbsentTakesNeitherSpacingNorPadding) {
    State<bool> extra;
    Driver driver([=] {
        return Column{.spacing = 10,
                      .items = {box("first").height(20), View(),
                                If(extra, [] { return box("extra").height(20); }).padding(5), box("last")}};
    });
    EXPECT_EQ(driver.frame("last").y, 30);
    extra.set(true);
    EXPECT_EQ(driver.frame("last").y, 70);
}

TEST(Layout, FillingTheAvailableSpaceIgnoresThePreferredSize) {
    for (const auto& [offered, taken] : {std::pair{Size{900, 500}, Size{900, 500}}, {{900, 80}, {900, 160}}}) {
        State<Size> size;
        Driver driver(
            [=] { return box("table").size(2000, 2000).onSize([=](Size s) { size.set(s); }).fillAvailableSpace(); },
            offered);
        driver.settle();
        EXPECT_EQ(size(), taken);
    }
}

TEST(Layout, AGridMakesAsManyColumnsAsFit) {
    Driver driver(
        [] {
            return Grid{.minColumnWidth = 150,
                        .spacing = 10,
                        .rowSpacing = 5,
                        .items = {box("a").height(20), box("b").height(30), box("c").height(20)}}
                .fill(Align::top);
        },
        {410, 200});
    EXPECT_EQ(driver.frame("b"), (Rect{210, 0, 200, 30}));
    EXPECT_EQ(driver.frame("c").origin(), (Point{0, 35}));
}

TEST(PlainText, OddNamesAreShownAsTheyAreAndBreakNoRow) {
    for (const std::string& name :
         {std::string("<h1>x</h1> &y"), std::string("two\nlines"), std::string(255, 'W'), std::string("bad\xFF")}) {
        Driver driver(
            [=] {
                return Row{.items = {Text(name).elide(Middle), Spacer(), Text("12 GB"),
                                     MenuButton("More", [=] { return std::vector<MenuItem>{{name}}; })}};
            },
            {400, 100});
        EXPECT_EQ(driver.frame(name).height, driver.frame("12 GB").height);
        EXPECT_EQ(driver.frame("More").right(), 400);
        driver.click("More");
        if (name.starts_with('<')) {
            EXPECT_THAT(driver.menuItems(), testing::ElementsAre(name));
        }
        driver.closeMenu();
    }
}

TEST(PlainText, WrapsUpToItsLimitAndThenElides) {
    testApplication();
    const std::string text = "Build folders, package caches, simulators and old tool versions.\nSecond paragraph";
    const auto all = typeset(text, Fonts::body, 150, 0, Tail);
    ASSERT_GT(all.size(), 3u);
    EXPECT_EQ(all.back().line.text(), "Second paragraph");
    for (const SetLine& set : all) {
        EXPECT_LE(set.line.width(), 151);
        EXPECT_TRUE(text.substr(set.start).starts_with(set.line.text()));
    }
    const auto limited = typeset(text, Fonts::body, 150, 2, Tail);
    ASSERT_EQ(limited.size(), 2u);
    EXPECT_THAT(limited[1].line.text(), testing::EndsWith("…"));
}

TEST(PlainText, TabularFiguresAreEquallyWide) {
    testApplication();
    const Font font{.size = 13, .tabular = true};
    EXPECT_NEAR(TextLine("111.1 GB", font).width(), TextLine("408.7 GB", font).width(), 0.6);
}

TEST(Appearance, ChangesWhatIsAlreadyShown) {
    Driver driver([] { return Rectangle(Colors::accent); }, {20, 20});
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        testApplication().setAppearance(appearance);
        EXPECT_EQ(isDark(), appearance == Appearance::dark);
        EXPECT_EQ(driver.window().capture().pixels().front() & 0xFFFFFF,
                  isDark() ? Colors::accent.dark : Colors::accent.light);
    }
}

TEST(Symbols, EveryOneHasAnIconCompiledIn) {
    testApplication();
    const std::pair<const char*, const char*> symbols[] = {
#include "platform/ui/Symbols.def"
    };
    for (const auto& symbol : symbols) {
        const Image image = render({16, 16}, 1, [&](Painter& painter, Size) {
            painter.symbol(symbol.first, {0, 0, 16, 16}, Colors::black);
        });
        EXPECT_THAT(image.pixels(), testing::Contains(testing::Ne(0u))) << symbol.first;
    }
}

} // namespace
