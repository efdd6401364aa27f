#include "platform/ui/Ui.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"
#include "tests/support/ui/Driver.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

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

// A tall fill is painted in bands, which must come out as one fill would, at whole scales and any offset.
TEST(Paint, ATallFillLooksLikeOneFill) {
    testApplication();
    for (const double scale : {1.0, 2.0})
        for (const Rect rect : {Rect{10, 3, 150, 190}, Rect{12.5, 4.25, 140.5, 170.75}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", at " << rect.x << "," << rect.y);
            const Color color = Colors::accent.opacity(0.4);
            const QImage banded = painted(scale, {}, [&](QPainter& painter, Rect) { fillRect(painter, rect, color); });
            const QImage whole =
                painted(scale, {}, [&](QPainter& painter, Rect) { painter.fillRect(toQt(rect), toQt(color)); });
            EXPECT_EQ(largestDifference(banded, whole), 0);
        }
}

/// Keeps the areas that the host asks to have painted.
class PaintedAreas final : public Surface {
public:
    QWidget& widget() override { return widget_; }
    void scheduleLayout() override {}
    void schedulePaint(Rect rect) override { areas.push_back(rect); }
    void focusMoved(Node*) override {}
    void showMenu(const std::vector<MenuItem>&, Point) override {}
    void copyToClipboard(const std::string&) override {}

    std::vector<Rect> areas;

private:
    QWidget widget_;
};

bool holds(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.right() >= inner.right() &&
           outer.bottom() >= inner.bottom();
}

// Many small changes scattered over the window are painted near where they are, each within an area asked for.
TEST(Paint, ScatteredChangesArePaintedWhereTheyAre) {
    testApplication();
    PaintedAreas surface;
    Host host(surface);
    std::vector<State<std::string>> figures;
    std::vector<View> rows;
    for (int row = 0; row < 120; ++row)
        rows.push_back(Text(figures.emplace_back("1 KB")));
    host.setContent(Column{.spacing = 100, .items = std::move(rows)});
    const Size window{800, 14000};
    host.resize(window);
    host.settle();
    surface.areas.clear();

    for (const auto& figure : figures)
        figure.set("1,024 KB");
    host.settle();
    double painted = 0;
    for (const Rect& area : surface.areas) {
        EXPECT_FALSE(holds(area, {0, 0, window.width, window.height}));
        painted += area.width * area.height;
    }
    EXPECT_LT(painted, window.width * window.height / 4);
    host.root().walk([&](Node& node) {
        const Rect frame = node.frameInWindow();
        const auto isPainted = [&](const Rect& area) { return holds(area, frame); };
        if (node.kind() == Kind::text) {
            EXPECT_TRUE(std::ranges::any_of(surface.areas, isPainted)) << frame.y;
        }
        return true;
    });
}

} // namespace
