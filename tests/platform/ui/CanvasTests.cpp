#include "platform/ui/Canvas.h"
#include "platform/ui/Ui.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

#include <QPainterPath>

#include <cmath>

using namespace ui;

namespace {

/// How much two drawings' coverage differs, against all the coverage of the first.
double coverageDifference(const Image& expected, const Image& actual) {
    const std::vector<std::uint32_t> want = expected.pixels();
    const std::vector<std::uint32_t> got = actual.pixels();
    double difference = 0;
    double total = 0;
    for (std::size_t index = 0; index < want.size(); ++index) {
        const int alpha = static_cast<int>(want[index] >> 24);
        difference += std::abs(alpha - static_cast<int>(got[index] >> 24));
        total += alpha;
    }
    return difference / total;
}

std::vector<Point> traced(int count, const std::function<Point(int)>& at) {
    std::vector<Point> points;
    for (int index = 0; index < count; ++index)
        points.push_back(at(index));
    return points;
}

TEST(RoundLine, CoversWhatTheStrokeOfTheSameLineDoes) {
    const struct {
        const char* name;
        std::vector<Point> points;
    } lines[] = {
        {"jagged, several points a pixel", traced(32,
                                                  [](int i) {
                                                      return Point{10 + 0.45 * i, 40 + (i * i % 97) / 10.0};
                                                  })},
        {"smooth", traced(32,
                          [](int i) {
                              return Point{10 + 3.0 * i, 40 + 20 * std::sin(i / 5.0)};
                          })},
        {"level with a point repeated", {{10, 30}, {40, 30}, {40, 30}, {90, 30}}},
        {"a right angle", {{10, 10}, {60, 10}, {60, 60}}},
        {"a hairpin", {{10, 20}, {80, 30}, {10, 40}}},
        {"a spike between level stretches", {{10, 60}, {40, 60}, {41, 15}, {42, 60}, {90, 60}}},
        {"one stretch, slanted", {{15, 70}, {85, 12}}},
    };
    for (const auto& [name, points] : lines) {
        for (const double scale : {1.0, 2.0}) {
            const auto drawn = [&](bool asStroke) {
                return render({100, 80}, scale, [&](Painter& painter, Size) {
                    if (asStroke)
                        painter.stroke(Shape::polyline(points), Colors::black, 2);
                    else
                        painter.fill(Shape::roundLine(points, 2), Colors::black);
                });
            };
            // The general stroke comes out a little thin where a line of short stretches bends gently (about 4 % of
            // its coverage at one pixel a point); a band wound the wrong way, a missing joint or end, or a wrong
            // width each differ by far more.
            EXPECT_LT(coverageDifference(drawn(true), drawn(false)), 0.06) << name << " at scale " << scale;
        }
    }
}

TEST(RoundLine, WithoutPointsCoversNothingAndOnePointIsADot) {
    EXPECT_TRUE(Shape::roundLine({}, 2).native().isEmpty());
    const QRectF dot = Shape::roundLine({{5, 5}}, 4).native().boundingRect();
    EXPECT_NEAR(dot.center().x(), 5, 1e-9);
    EXPECT_NEAR(dot.width(), 4, 0.1);
}

/// How many of the window's pixels have that colour.
std::ptrdiff_t pixelsOf(Driver& driver, std::uint32_t rgb) {
    return std::ranges::count_if(driver.window().capture().pixels(),
                                 [&](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == rgb; });
}

// A large drawing is kept as a picture between paints, and blank ones paint nothing: whatever it changes to, from a
// drawing to none and back to another, the window shows that and nothing of what it was before.
TEST(Canvas, ShowsEachChangeOfItsDrawing) {
    constexpr std::uint32_t red = 0xFF0000;
    constexpr std::uint32_t blue = 0x0000FF;
    const State<int> stage(0);
    Driver driver(
        [=] {
            return Canvas([=](Painter& painter, Size size) {
                if (stage() == 0) painter.fill(Shape::rectangle({0, 0, size.width, size.height}), Color::rgb(red));
                if (stage() == 2) painter.fill(Shape::rectangle({0, 0, size.width / 2, 40}), Color::rgb(blue));
            });
        },
        {240, 200});
    EXPECT_GT(pixelsOf(driver, red), 240 * 150);
    stage.set(1);
    EXPECT_EQ(pixelsOf(driver, red), 0);
    EXPECT_EQ(pixelsOf(driver, blue), 0);
    stage.set(2);
    EXPECT_EQ(pixelsOf(driver, red), 0);
    EXPECT_GT(pixelsOf(driver, blue), 100 * 30);
    stage.set(0);
    EXPECT_EQ(pixelsOf(driver, blue), 0);
    EXPECT_GT(pixelsOf(driver, red), 240 * 150);
}

} // namespace
