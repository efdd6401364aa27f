#include "platform/ui/qt/Paint.h"
#include "tests/support/ui/Driver.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

using namespace ui;

namespace {

/// A window's background with a panel's shadow on it, the panel lying at `at` within the painter's translation.
QImage shadowed(double scale, Point at, const std::function<void(QPainter&, Rect)>& paint) {
    QImage image(QSize(260, 200) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(toQt(Colors::window));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(17, 9);
    paint(painter, {at.x, at.y, 180, 130});
    return image;
}

int largestDifference(const QImage& one, const QImage& other) {
    int largest = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return largest;
}

TEST(Paint, AShadowWithCopiedCornersLooksLikeOneDrawnRingByRing) {
    testApplication();
    // Each ring a line a point wide, one further out and fainter than the last, lying a little lower than the panel.
    const auto ringByRing = [](QPainter& painter, Rect panel, double radius, bool dark) {
        for (int ring = 1; ring <= 16; ++ring) {
            const double nearness = 1 - ring / 17.0;
            strokeRect(painter, panel.moved({0, 3}).inset(3 - ring),
                       Colors::black.opacity((dark ? 0.3 : 0.13) * nearness * nearness), radius + ring - 3);
        }
    };
    for (const bool dark : {false, true}) {
        paintDarkColors(dark);
        for (const double scale : {1.0, 2.0})
            for (const double radius : {10.0, 12.0})
                for (const Point at : {Point{20, 20}, Point{31, 24}}) {
                    SCOPED_TRACE(testing::Message() << "dark " << dark << ", scale " << scale << ", radius " << radius
                                                    << ", at " << at.x << "," << at.y);
                    const QImage copied = shadowed(
                        scale, at, [&](QPainter& painter, Rect panel) { paintShadow(painter, panel, radius); });
                    const QImage drawn = shadowed(
                        scale, at, [&](QPainter& painter, Rect panel) { ringByRing(painter, panel, radius, dark); });
                    const QImage bare = shadowed(scale, at, [](QPainter&, Rect) {});
                    EXPECT_GT(largestDifference(drawn, bare), 5);
                    // Painting the rings of a corner together and then onto the window rounds apart by a shade.
                    EXPECT_LE(largestDifference(copied, drawn), 1);
                }
    }
    paintDarkColors(false);
}

} // namespace
