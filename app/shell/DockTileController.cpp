#include "app/shell/DockTileController.h"

#include "app/shell/AppIcon.h"
#include "app/shell/DockTileView.h"
#include "core/text/Format.h"
#include "platform/ui/Application.h"

#include <fmt/format.h>

namespace {

constexpr int iconPixels = 128;
constexpr int barSteps = 50;

std::string gigabytesText(std::uint64_t bytes) {
    const double gigabytes = Format::inMemoryGB(bytes);
    return fmt::format("{:.{}f} GB", gigabytes, gigabytes >= 10 ? 0 : 1);
}

} // namespace

DockTileController::DockTileController()
    : DockTileController([](const ui::Image& icon) { ui::Application::shared().setIcon(icon); }) {}

DockTileController::DockTileController(ShowIcon showIcon) : showIcon_(std::move(showIcon)) {
    showIcon_(appIcon(iconPixels));
}

void DockTileController::update(const std::optional<MemorySnapshot>& snapshot, DockMemoryDisplay display) {
    if (display == DockMemoryDisplay::off || !snapshot || snapshot->total == 0) return remove();

    const double fraction = std::min(1.0, static_cast<double>(snapshot->used()) / static_cast<double>(snapshot->total));
    shownText_ = display == DockMemoryDisplay::percent ? fmt::format("{}%", static_cast<int>(fraction * 100))
                                                       : gigabytesText(snapshot->used());
    const std::string key = fmt::format("{}|{}|{}", *shownText_, std::to_underlying(snapshot->pressure),
                                        static_cast<int>(fraction * barSteps));
    if (std::exchange(lastDrawn_, key) != key)
        showIcon_(DockTileView{fraction, snapshot->pressure, *shownText_}.image(iconPixels));
}

void DockTileController::remove() {
    if (!std::exchange(shownText_, std::nullopt)) return;
    lastDrawn_.clear();
    showIcon_(appIcon(iconPixels));
}
