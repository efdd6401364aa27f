#include "app/shell/StatusItemController.h"

#include "app/model/AppModel.h"
#include "app/shell/MenuBarView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

constexpr int iconPixels = 64;

// A tray doesn't say whether it is light or dark, and need not follow our appearance. These show on both.
constexpr Color plainChip = Colors::gray;
constexpr Color redChip = Color::rgb(0xFF3B30);

TrayItem::Look itemLook(const std::vector<std::string>& namesOverLimit) {
    const bool isOver = !namesOverLimit.empty();
    const Image icon = render({iconPixels, iconPixels}, 1, [=](Painter& painter, Size size) {
        painter.symbol(isOver ? "memorychip.fill" : "memorychip", Rect{0, 0, size.width, size.height}.inset(4),
                       isOver ? redChip : plainChip);
    });
    const std::string tooltip = overLimitText(namesOverLimit);
    return {iconPixels, icon.pixels(), tooltip, isOver ? "Sorrelwick memory: " + tooltip : "Sorrelwick memory"};
}

} // namespace

StatusItemController::StatusItemController(AppModel* model, Tray& tray, Job quit)
    : model_(model), tray_(tray), quit_(std::move(quit)) {}

StatusItemController::~StatusItemController() {
    update(false);
}

void StatusItemController::update(bool enabled) {
    if (enabled == (item_ != nullptr)) return;
    if (enabled) {
        const Job click = [this] { toggle(); };
        item_ = tray_.add(
            click, {{"Memory Summary", click}, {"Open Memory", [this] { openMemory(); }}, {"Quit Sorrelwick", quit_}});
        watching_ = Binding([this] { watchLimits(); });
    } else {
        closePopover();
        watching_ = {};
        item_.reset();
    }
}

void StatusItemController::watchLimits() {
    item_->show(itemLook(model_->memory.namesOverLimit()));
}

void StatusItemController::toggle() {
    if (Window::find(popoverID)) return closePopover();
    const auto [x, y] = item_->position();
    const auto content = [this] {
        return MenuBarView(
                   model_, [this] { openMemory(); }, quit_)
            .onKey("Escape", [this] { closePopover(); });
    };
    Window::open({.id = popoverID, .title = "Sorrelwick memory", .popUpAt = Point(x, y)}, content);
}

void StatusItemController::closePopover() {
    if (Window* popover = Window::find(popoverID)) popover->close();
}

void StatusItemController::openMemory() {
    closePopover();
    model_->memory.owner->openMemoryScreen();
}
