#include "platform/ui/nodes/Control.h"

#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"

namespace ui {

void Control::activate() {
    const auto alive = shared_from_this();
    if (isEnabled() && action_) action_();
}

double Control::controlHeight() const {
    return controlSize() == ControlSize::small ? 22 : controlSize() == ControlSize::large ? 32 : 26;
}

void Control::mounted() {
    if (controlSize() == ControlSize::small && font().size == Fonts::body.size) traits.font.size = Fonts::caption.size;
}

bool Control::key(const std::string& key) {
    // Return belongs to the default button, until the user has walked here with Tab.
    const bool presses = key == "Space" || (key == "Return" && kind() == Kind::button && host()->isFocusVisible());
    if (!presses || host()->focused() != this) return false;
    // A key that the wrapper around it takes is its own, as Space ticks a card's box where a click opens the card.
    if (parent() && parent()->claimsKey(key)) return false;
    activate();
    return true;
}

bool Control::press(const PointerEvent&) {
    isHeld_ = true;
    repaint();
    return true;
}

void Control::release(const PointerEvent& event) {
    isHeld_ = false;
    repaint();
    if (bounds().contains(event.position)) activate();
}

void Control::hover(std::optional<Point> point) {
    if (std::exchange(isHovered_, point.has_value()) != point.has_value()) repaint();
}

void Control::paintChildren(QPainter& painter, Rect dirty) {
    std::optional<PaintState> state;
    if (!isEnabled()) state.emplace(painter).fade(disabledOpacity());
    paintFace(painter);
    Node::paintChildren(painter, dirty);
}

} // namespace ui
