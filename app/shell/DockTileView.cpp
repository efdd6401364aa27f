#include "app/shell/DockTileView.h"

#include "app/screens/memory/PressureBadge.h"
#include "app/shell/AppIcon.h"

#include <map>
#include <mutex>

using namespace ui;

namespace {

constexpr Color panelColor = Color::rgb(0x141414).opacity(0.82);

/// A part of `whole`, in fractions of its size, measured from its bottom left corner.
Rect part(Rect whole, double left, double bottom, double width, double height) {
    return {whole.x + left * whole.width, whole.bottom() - (bottom + height) * whole.height, width * whole.width,
            height * whole.height};
}

void drawIcon(Painter& painter, Size size) {
    const Rect bounds{0, 0, size.width, size.height};
    painter.image(appIcon(static_cast<int>(2 * size.width)), part(bounds, 0.02, 0.02, 0.96, 0.96));
}

/// The icon scaled into its place on a tile of that many pixels, which tiles of one size share: scaling it smoothly
/// costs more than all the rest of a tile.
Image iconLayer(int pixels) {
    static std::mutex mutex;
    static std::map<int, Image> rendered;
    const std::lock_guard lock(mutex);
    auto [found, isNew] = rendered.try_emplace(pixels);
    if (isNew) found->second = render({double(pixels), double(pixels)}, 1, drawIcon);
    return found->second;
}

void drawBadge(const DockTileView& tile, Painter& painter, Size size) {
    const Rect bounds{0, 0, size.width, size.height};

    const Rect panel = part(bounds, 0.1, 0.08, 0.8, 0.32);
    painter.fill(Shape::rectangle(panel, 0.32 * panel.height), panelColor);
    painter.text(tile.text, {panel.center().x, panel.bottom() - 0.36 * panel.height}, Align::bottom,
                 {.size = 0.5 * panel.height, .weight = Weight::bold, .tabular = true}, Colors::white);

    Rect bar = part(panel, 0.1, 0.14, 0.8, std::max(0.13, 2 / panel.height));
    painter.fill(Shape::rectangle(bar, unlimited), Colors::white.opacity(0.22));
    bar.width = std::max(bar.width * tile.fraction, bar.height);
    painter.fill(Shape::rectangle(bar, unlimited), PressureLook::of(tile.pressure).color);
}

} // namespace

void DockTileView::draw(Painter& painter, Size size) const {
    drawIcon(painter, size);
    drawBadge(*this, painter, size);
}

Image DockTileView::image(int pixels) const {
    const double side = pixels;
    return render({side, side}, 1, [this, pixels](Painter& painter, Size size) {
        painter.image(iconLayer(pixels), {0, 0, size.width, size.height});
        drawBadge(*this, painter, size);
    });
}
