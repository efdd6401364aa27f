#include "app/components/Components.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace ui;
using testing::ElementsAre;

namespace {

TEST(SearchWords, AreLowerCasedAndCutAtAnyWhiteSpace) {
    EXPECT_THAT(searchWords("  Node_Modules\tÉCOLE\u00A0x\n"), ElementsAre("node_modules", "école", "x"));
    EXPECT_THAT(searchWords("   "), ElementsAre());
}

TEST(Stripes, CoverTheRectangleFromItsLowerLeftCorner) {
    EXPECT_THAT(Stripes::path({0, 0}), ElementsAre());
    EXPECT_THAT(Stripes::path({0, 5}), ElementsAre(Stripes::Line{{-5, 5}, {0, 0}}));
    EXPECT_EQ(Stripes::path({7, 10}).back(), (Stripes::Line{{4, 10}, {14, 0}}));
}

TEST(Components, TheSearchFieldOffersClearingOnlyWhileItHasText) {
    State<std::string> text;
    Driver driver([=] { return SearchField("Filter", text); });
    EXPECT_FALSE(driver.shows("Clear"));
    driver.fill("Filter", "cache");
    EXPECT_EQ(text(), "cache");
    driver.click("Clear");
    driver.type("x");
    EXPECT_EQ(text(), "x");
}

TEST(Components, TheCheckBoxTellsItsStateAndActsOnlyWhileEnabled) {
    State<CheckState> state(CheckState::mixed);
    Driver driver([=] {
        return CheckBox(
            state, [=] { state.set(state() == CheckState::on ? CheckState::off : CheckState::on); }, "",
            [=] { return state() != CheckState::on; });
    });
    EXPECT_EQ(driver.value("Include in the cleanup"), "Partly selected");
    driver.click("Include in the cleanup");
    driver.click("Include in the cleanup");
    EXPECT_EQ(driver.value("Include in the cleanup"), "Selected");
}

TEST(Components, TheInfoButtonExplainsUntilTheUserClicksElsewhere) {
    Driver driver([] { return InfoButton("Made again when needed."); });
    driver.click("What is this?");
    EXPECT_TRUE(driver.shows("Made again when needed."));
    driver.clickAt({5, 5});
    EXPECT_FALSE(driver.shows("Made again when needed."));
}

TEST(Components, TheDiskBarExplainsTheSegmentUnderThePointer) {
    const std::vector<BarSegment> segments{{"a", "Apps", 250'000}, {"b", "Hidden", 250'000, {}, "Swap.", true}};
    Driver driver([=] { return DiskBar(segments, 1'000'000); }, {400, 26});
    for (const auto& [x, help] : {std::pair{50.0, "Apps — 250 KB"}, {150.0, "Hidden — 250 KB\nSwap."}, {300.0, ""}}) {
        driver.hoverAt({x, 10});
        EXPECT_EQ(driver.help("Apps*"), help);
    }
}

TEST(Components, AnAppsIconIsReadInTheBackgroundButNeverInSampleMode) {
    const std::string home = std::getenv("HOME");
    Driver driver([] { return View(); });
    ASSERT_TRUE(render({8, 8}, 1, [](Painter&, Size) {}).savePng(home + "/icon.png"));
    std::ofstream(home + "/editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\nIcon=" << home << "/icon.png\n";
    for (const bool sampleMode : {true, false}) {
        IconCache::reset(sampleMode);
        EXPECT_FALSE(IconCache::icon(home + "/editor.desktop"));
        driver.settle();
        EXPECT_EQ(static_cast<bool>(IconCache::icon(home + "/editor.desktop")), !sampleMode);
    }
}

} // namespace
