#include "platform/ui/qt/Paint.h"
#include "tests/support/ui/Driver.h"

#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

using namespace ui;

namespace {

/// A window's background with a panel painted on it, the panel lying at `at` within the painter's translation.
QImage painted(double scale, Point at, const std::function<void(QPainter&, Rect)>& paint) {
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

TEST(Paint, CopiedCornersLookLikeCornersPaintedAnew) {
    testApplication();
    using Paint = std::function<void(QPainter&, Rect)>;
    const std::vector<std::pair<const char*, Paint>> panels{
        {"shadow", [](QPainter& painter, Rect panel) { paintShadow(painter, panel, 12); }},
        {"small shadow", [](QPainter& painter, Rect panel) { paintShadow(painter, panel, 6); }},
        {"fill", [](QPainter& painter, Rect panel) { fillRect(painter, panel, Colors::accent.opacity(0.6), 10); }},
        {"line", [](QPainter& painter, Rect panel) { strokeRect(painter, panel, Colors::primary.opacity(0.12), 12); }},
        {"thick line", [](QPainter& painter, Rect panel) { strokeRect(painter, panel, Colors::accent, 8, 3); }},
    };
    for (const bool dark : {false, true}) {
        paintDarkColors(dark);
        for (const double scale : {1.0, 2.0})
            for (const auto& [name, paint] : panels)
                for (const Point at : {Point{20, 20}, Point{31, 24}}) {
                    SCOPED_TRACE(testing::Message()
                                 << name << ", dark " << dark << ", scale " << scale << ", at " << at.x << "," << at.y);
                    const QImage copied = painted(scale, at, paint);
                    copyPaintedCorners(false);
                    const QImage drawn = painted(scale, at, paint);
                    copyPaintedCorners(true);
                    EXPECT_GT(largestDifference(drawn, painted(scale, at, [](QPainter&, Rect) {})), 5);
                    // Painting a corner's curves together and then onto the window rounds apart by a shade.
                    EXPECT_LE(largestDifference(copied, drawn), 1);
                }
    }
    paintDarkColors(false);
}

} // namespace
