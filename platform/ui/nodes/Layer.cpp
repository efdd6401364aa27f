#include "platform/ui/nodes/Layer.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double panelRadius = 12;
constexpr double margin = 16;

void close(const std::weak_ptr<Layer>& layer, Host* host) {
    if (auto open = layer.lock(); open && host) host->dismiss(*open);
}

/// Closes its layer when it goes.
struct Presentation {
    std::weak_ptr<Layer> layer;
    Host* host = nullptr;
    std::weak_ptr<Node> root;

    void end() { close(std::exchange(layer, {}), root.expired() ? nullptr : host); }
    ~Presentation() { end(); }
};

std::vector<DialogButton> completed(std::vector<DialogButton> buttons) {
    if (buttons.empty()) return {{"OK", {}, Role::cancel}};
    if (std::ranges::find(buttons, Role::cancel, &DialogButton::role) == buttons.end())
        buttons.push_back({"Cancel", {}, Role::cancel});
    return buttons;
}

View dialogView(const Dialog& dialog, const std::function<void(const Action&)>& answer) {
    const auto& buttons = dialog.buttons;
    const bool isDestructive = std::ranges::find(buttons, Role::destructive, &DialogButton::role) != buttons.end();
    std::vector<View> controls;
    for (const DialogButton& button : buttons) {
        const bool isDefault = !isDestructive && controls.empty();
        View control = Button(Text(button.title).minWidth(52), [answer, action = button.action] { answer(action); });
        if (button.role == Role::destructive) control = control.prominent().tint(Colors::red);
        if (isDefault) control = control.prominent().defaultAction();
        if (isDefault || (isDestructive && button.role == Role::cancel)) control = control.autofocus();
        controls.insert(controls.begin(), control);
    }
    controls.insert(controls.begin(), Spacer());
    const View buttonRow = Row{.items = controls}.padding({.top = 10});
    const View message = Scroll(Text(dialog.message).secondary().selectable().fillWidth()).frame({.maxHeight = 340});
    return Column{.items = {Text(dialog.title).font(Fonts::title3).semibold(),
                            dialog.message.empty() ? View() : message, buttonRow}}
        .frame({.minWidth = 380, .idealWidth = buttons.size() > 2 ? 500 : 420, .maxWidth = unlimited})
        .padding(20);
}

std::shared_ptr<Layer> showDialog(Host& host, Dialog dialog) {
    dialog.buttons = completed(std::move(dialog.buttons));
    auto self = std::make_shared<std::weak_ptr<Layer>>();
    const auto answer = [self, &host, onClose = dialog.onClose](const Action& action) {
        if (self->expired()) return;
        close(std::exchange(*self, {}), &host);
        if (onClose) onClose();
        if (action) action();
    };
    const Action cancel = std::ranges::find(dialog.buttons, Role::cancel, &DialogButton::role)->action;
    auto layer = std::make_shared<Layer>(
        Layer::Style::dialog, [=] { return dialogView(dialog, answer); }, [=] { answer(cancel); });
    layer->traits.name = dialog.title;
    *self = layer;
    host.present(layer);
    return layer;
}

/// Calls `open` or ends the presentation as `shown` turns.
void followShown(Node& owner, std::function<bool()> shown, std::function<std::shared_ptr<Layer>(Host&)> open) {
    auto presentation = std::make_shared<Presentation>();
    owner.whenMounted([&owner, presentation] {
        presentation->host = owner.host();
        presentation->root = owner.host()->root().weak_from_this();
    });
    // The owner may be mounted in the middle of a change to the tree, so the first look waits for the binding.
    State<bool> isMounted;
    owner.whenMounted([isMounted] { isMounted.set(true); });
    owner.follow([&owner, shown, open, presentation, isMounted] {
        if (!shown()) return presentation->end();
        if (isMounted() && owner.host() && presentation->layer.expired())
            untracked([&] { presentation->layer = open(*owner.host()); });
    });
}

} // namespace

Layer::Layer(Style style, Builder content, Action cancel, std::weak_ptr<Node> anchor)
    : style_(style), content_(std::move(content)), cancel_(std::move(cancel)), anchor_(std::move(anchor)) {}

bool Layer::waitsFor(const Layer& open) const {
    if (style_ == Style::popover || open.style_ == Style::popover) return false;
    return style_ == Style::sheet || open.style_ == Style::dialog;
}

void Layer::cancel() {
    const auto alive = shared_from_this();
    cancel_();
}

void Layer::mounted() {
    host()->callAfterLayouts(*this);
    View content;
    untracked([&] { content = content_(); });
    const Color fill = style_ == Style::sheet ? Colors::window : Colors::raised;
    append(content.clipped().background(fill, panelRadius).border(Colors::primary.opacity(0.14), panelRadius).node());
}

void Layer::arrange() {
    const Rect room = bounds().inset(margin);
    const double width = panel().widths().fit(std::min(panel().widths().ideal, room.width));
    const Span heights = panel().heights(width);
    const Size size{width, heights.fit(std::min(heights.ideal, room.height))};
    Rect frame = aligned(size, room, Align::center);
    frame.y = room.y + (room.height - size.height) * 0.4;
    if (const auto anchor = anchor_.lock()) {
        const Rect at = anchor->frameInWindow();
        frame.x = std::max(room.x, std::min(at.center().x - width / 2, room.right() - width));
        frame.y = at.bottom() + 6 + size.height <= room.bottom() ? at.bottom() + 6 : at.y - 6 - size.height;
    }
    frame.y = std::max(frame.y, 0.0);
    panel().place(frame);
}

void Layer::afterLayout() {
    if (!anchor_.expired()) arrange();
}

void Layer::paint(QPainter& painter) {
    if (style_ != Style::popover) fillRect(painter, bounds(), Colors::black.opacity(0.28));
    paintShadow(painter, panel().frame(), panelRadius);
}

bool Layer::press(const PointerEvent& event) {
    if (style_ == Style::popover && !panel().frame().contains(event.position)) cancel();
    return true;
}

bool Layer::key(const std::string& key) {
    if (key != "Escape") return false;
    // A button for Escape decides by itself, also by being disabled.
    bool hasButton = false;
    walk([&](Node& node) { return !(hasButton |= node.traits.shortcut == key); });
    if (!hasButton) cancel();
    return !hasButton;
}

void presentWhile(Node& owner, Layer::Style style, Bound<bool> shown, Builder content) {
    followShown(owner, shown.get, [&owner, style, shown, content](Host& host) {
        auto layer = std::make_shared<Layer>(
            style, content, [shown] { shown.set(false); },
            style == Layer::Style::popover ? owner.weak_from_this() : std::weak_ptr<Node>());
        host.present(layer);
        return layer;
    });
}

void presentDialogWhile(Node& owner, Bound<bool> shown, std::function<Dialog()> dialog) {
    followShown(owner, shown.get, [shown, dialog](Host& host) {
        Dialog made = dialog();
        made.onClose = [shown, onClose = made.onClose] {
            shown.set(false);
            if (onClose) onClose();
        };
        return showDialog(host, std::move(made));
    });
}

void present(Dialog dialog) {
    if (Host* host = Host::current()) showDialog(*host, std::move(dialog));
}

} // namespace ui
