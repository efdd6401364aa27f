#include "app/components/Theme.h"
#include "app/screens/disk/SunburstLayout.h"
#include "app/screens/disk/SunburstView.h"
#include "platform/base/Collections.h"
#include "tests/support/TreeBuilder.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

#include <numbers>

using Sunburst::Segment;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr double pi = std::numbers::pi;

std::vector<std::string> outline(const std::vector<Segment>& segments) {
    return mapped(segments, [](const Segment& segment) {
        return std::to_string(segment.depth) + " " + segment.name + (segment.isFolder ? "/" : "");
    });
}

TEST(SunburstLayout, PlacesFourRingsLargestFirstAndEntersOnlyPlainFolders) {
    auto tree = makeTree("/r", {{"Tool.app/binary", 2000},
                                {"a/b/c/d/e/too deep", 4000},
                                {"gone", 3000},
                                {.path = "mount/", .bytes = 1000, .flags = NodeFlags::mountPoint},
                                {"file", 1000}});
    tree->markRemoved(*tree->node("/r/gone"));
    const auto segments = Sunburst::layout(*tree, FileTree::root, false);

    // Of equal sizes, the first by path first.
    EXPECT_THAT(outline(segments), ElementsAre("1 a/", "2 b/", "3 c/", "4 d/", "1 Tool.app/", "1 file", "1 mount"));
    EXPECT_DOUBLE_EQ(segments[3].start, -pi / 2);
    EXPECT_DOUBLE_EQ(segments[3].end, pi / 2);
    EXPECT_DOUBLE_EQ(segments.back().end, 3 * pi / 2);
}

TEST(SunburstLayout, PoolsSmallItemsUnlessTheyAreTooSmallTogether) {
    const auto outlineOf = [](const std::vector<TreeItem>& items) {
        return outline(Sunburst::layout(*makeTree("/r", items), FileTree::root, false));
    };
    EXPECT_THAT(outlineOf({{"a", 15}, {"b", 15}, {"c", 0}, {"big", 10'000}}),
                ElementsAre("1 big", "1 3 smaller items"));
    EXPECT_THAT(outlineOf({{"a", 15}, {"big", 10'000}}), ElementsAre("1 big", "1 1 smaller item"));
    EXPECT_THAT(outlineOf({{"a", 5}, {"big", 10'000}}), ElementsAre("1 big"));
    EXPECT_THAT(outlineOf({{"empty", 0}}), IsEmpty());
}

TEST(SunburstLayout, ColoursByRankAndShadesByRing) {
    std::vector<TreeItem> items{{"first/inner", 200}};
    for (int i = 0; i < 10; ++i)
        items.push_back({std::to_string(i), 100 - i});
    const auto tree = makeTree("/r", items);
    const auto light = Sunburst::layout(*tree, FileTree::root, false);

    EXPECT_EQ(light[1].color, ui::Color::hsb(0.60, 0.74 - 0.13, 0.96 + 0.03));
    EXPECT_EQ(Sunburst::layout(*tree, FileTree::root, true)[1].color, ui::Color::hsb(0.60, 0.74 - 0.08, 0.96 - 0.11));
    EXPECT_EQ(light[2].color, Theme::paletteColor(1));
    EXPECT_EQ(light.back().color, Theme::paletteColor(0));
}

TEST(SunburstLayout, HitsByRingAndAngle) {
    const auto segments = Sunburst::layout(*makeTree("/r", {{"a/b/c/d", 1}, {"e", 1}}), FileTree::root, false);
    const Sunburst::Geometry geometry({412, 412}); // A hole of 60, and rings of 35.
    const std::pair<ui::Point, std::string> cases[] = {
        {{59, 0}, ""},   {{60, 0}, "a"}, {{95, 0}, "b"},   {{199, 0}, "d"}, {{200, 0}, ""},
        {{0, -70}, "a"}, {{0, 70}, "e"}, {{-1, -70}, "e"}, {{-100, 0}, ""},
    };
    for (const auto& [offset, name] : cases) {
        const auto index = Sunburst::hit(segments, geometry.mid + offset, geometry);
        EXPECT_EQ(index ? segments[*index].name : "", name) << offset.x << ", " << offset.y;
    }
    EXPECT_FALSE(Sunburst::hit(segments, {5, 5}, Sunburst::Geometry({10, 10})));
}

struct SunburstViewTest : testing::Test {
    static constexpr ui::Point hole{206, 206};
    static constexpr ui::Point right{280, 206};
    static constexpr ui::Point upperLeft{150, 150};

    ui::View chart() {
        const auto note = [this](std::string what) {
            return [this, what](NodeId node) { clicks.push_back(what + center->tree->name(node)); };
        };
        return SunburstView(center, {note("open "), note("select "), [this] { clicks.push_back("up"); }});
    }

    ui::State<ScannedFolder> center{{makeTree("/r", {{"folder/inner", 3'000'000}, {"file", 1'000'000}})}};
    std::vector<std::string> clicks;
    Driver driver{[this] { return chart(); }, {412, 412}};
};

TEST_F(SunburstViewTest, TellsWhatIsUnderThePointerAndPassesOnClicks) {
    EXPECT_THAT(driver.texts(), ElementsAre("r", "4 MB", "Everything scanned"));
    driver.hoverAt(right);
    EXPECT_THAT(driver.texts(), ElementsAre("folder", "3 MB", "75% of this folder"));
    EXPECT_EQ(driver.help("Chart of r, 4 MB"), "folder — 3 MB");

    for (const ui::Point point : {right, upperLeft, hole, ui::Point{2, 2}})
        driver.clickAt(point);
    EXPECT_THAT(clicks, ElementsAre("open folder", "select file", "up"));

    center.set({center->tree, *center->tree->node("/r/folder")});
    EXPECT_THAT(driver.texts(), ElementsAre("folder", "3 MB", "Click to go up"));
}

TEST_F(SunburstViewTest, ARescanReplacesTheSectorsThoughTheCentreIsTheSame) {
    driver.settle();
    center.set({makeTree("/r", {{"only", 1}})});
    driver.clickAt(upperLeft);
    EXPECT_THAT(clicks, ElementsAre("select only"));
}

} // namespace
