#include "app/screens/memory/MemoryChart.h"
#include "platform/ui/Image.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

namespace {

/// Whether some pixel of the column between these rows has the swap line's colour.
bool hasSwapColour(const ui::Image& image, int x, int fromY, int toY) {
    const std::vector<std::uint32_t> pixels = image.pixels();
    const int width = static_cast<int>(image.pixelSize().width);
    for (int y = fromY; y <= toY; ++y) {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
        const int red = (pixel >> 16) & 0xFF;
        const int blue = pixel & 0xFF;
        if (red > 180 && blue < 120) return true;
    }
    return false;
}

TEST(MemoryChartLines, ALevelLineThatDoublesBackIsDrawnAllTheWay) {
    // Points may come out of time order; a level line that runs back and on again still covers every point.
    const Date now = 200'000;
    MemoryChartData data{.range = MemoryRange::day, .now = now, .total = 16};
    data.points.push_back({.date = now - 1000, .used = 8, .swap = 1});
    for (Date date = now - 80'000; date < now - 2000; date += 1000)
        data.points.push_back({.date = date, .used = 8, .swap = 1});
    const ui::State<std::optional<MemoryChartPoint>> hovered;
    Driver driver([=] { return MemoryChart(ui::Memo([=] { return data; }), hovered); }, {600, 190});
    const std::string file = TemporaryHome::path("chart.png");
    driver.savePng(file);
    const ui::Image image = ui::Image::load(file, 4000);
    ASSERT_TRUE(image);
    // Swap stands at 1 of 16 GB, just above the plot's floor.
    const int scale = static_cast<int>(image.pixelSize().width / 600);
    for (const int x : {120, 300, 500})
        EXPECT_TRUE(hasSwapColour(image, x * scale, 150 * scale, 172 * scale)) << x;
}

} // namespace
