#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/ScrollNode.h"

#include <algorithm>

namespace ui {

namespace {

/// The node and those around it, innermost first. They stay alive even if an action removes them.
std::vector<Node::Pointer> pathFrom(Node* node, const Node& last) {
    std::vector<Node::Pointer> path;
    for (; node; node = node == &last ? nullptr : node->parent())
        path.push_back(node->shared_from_this());
    return path;
}

PointerEvent relativeTo(const Node& node, PointerEvent event) {
    event.position = event.position - node.frameInWindow().origin();
    return event;
}

} // namespace

Node* Host::nodeAt(Point point) const {
    Node* node = root_->nodeAt(point);
    return node && node->isInside(scope()) ? node : nullptr;
}

void Host::press(PointerEvent event) {
    makeCurrent();
    settle();
    pointer_ = event.position;
    updateHover();
    const auto path = pathFrom(nodeAt(event.position), scope());
    const auto focusable = std::ranges::find_if(path, [](auto& node) { return node->takesFocusOnClick(); });
    focusWanted_.reset();
    isFocusLost_ = false;
    focus(focusable == path.end() ? focused() : focusable->get(), false);
    const auto taker = std::ranges::find_if(path, [&](auto& node) { return node->press(relativeTo(*node, event)); });
    pressed_ = taker == path.end() ? nullptr : *taker;
}

void Host::move(PointerEvent event) {
    settle();
    pointer_ = event.position;
    if (auto node = pressed_.lock()) node->drag(relativeTo(*node, event));
    updateHover();
}

void Host::release(PointerEvent event) {
    settle();
    auto node = std::exchange(pressed_, {}).lock();
    if (!node || !node->host()) return;
    // A dialog that opened in between turns the click into one that ended elsewhere.
    if (!node->isInside(scope())) event.position = {-1e6, -1e6};
    node->release(relativeTo(*node, event));
}

void Host::leave() {
    pointer_.reset();
    updateHover();
}

void Host::updateHover() {
    const auto path = pathFrom(pointer_ ? nodeAt(*pointer_) : nullptr, scope());
    for (const Weak& old : std::exchange(hovered_, {path.begin(), path.end()}))
        if (auto node = old.lock(); node && node->host() && std::ranges::find(path, node) == path.end())
            node->hover(std::nullopt);
    for (const auto& node : path)
        if (pointer_) node->hover(*pointer_ - node->frameInWindow().origin());
}

bool Host::scroll(Point at, double distance, bool sideways) {
    settle();
    for (const auto& node : pathFrom(nodeAt(at), scope()))
        if (sideways ? node->scrollSidewaysBy(distance) : node->scrollBy(distance)) return true;
    return false;
}

void Host::openMenu(std::optional<Point> at) {
    makeCurrent();
    settle();
    Node* target = at ? nodeAt(*at) : focused();
    if (!target) return;
    const Rect visible = target->bounds().intersected(target->viewport()).moved(target->frameInWindow().origin());
    if (!at && target->key("Menu")) return;
    for (const auto& node : pathFrom(target, scope()))
        if (node->openMenu(at.value_or(visible.center()))) return;
}

bool Host::key(const std::string& key) {
    makeCurrent();
    settle();
    Node& within = scope();
    for (const auto& node : pathFrom(focused(), within))
        if (node->key(key)) return true;
    if (pressShortcut(key) || within.key(key)) return true;
    // With the focus elsewhere, the keys that scroll go to the largest scrolling view.
    ScrollNode* page = nullptr;
    within.walk([&](Node& node) {
        auto* scroll = dynamic_cast<ScrollNode*>(&node);
        if (scroll && (!page || scroll->frame().width > page->frame().width)) page = scroll;
        return !scroll;
    });
    return page && page->key(key);
}

bool Host::pressShortcut(const std::string& key) {
    Node::Pointer target;
    scope().walk([&](Node& node) {
        if (node.traits.shortcut == key)
            if (const auto order = focusOrder(node); !order.empty()) target = order.front()->shared_from_this();
        return !target;
    });
    if (target) target->activate();
    return target != nullptr;
}

std::vector<Node*> Host::focusOrder(Node& within) const {
    std::vector<Node*> order;
    within.walk([&](Node& node) {
        if (node.isFocusable() && node.isEnabled()) order.push_back(&node);
        return node.letsTabInside();
    });
    return order;
}

/// The nearest place around the last focused node that still has controls. When a focused row is removed or its screen
/// is left, Tab goes on from there and not from the top of the window.
Node& Host::whereFocusWas() const {
    for (const Weak& weak : aroundLastFocus_)
        if (const auto node = weak.lock();
            node && node->isShown() && node->isInside(scope()) && !focusOrder(*node).empty())
            return *node;
    return scope();
}

void Host::moveFocus(bool forward) {
    settle();
    auto order = focusOrder(focused() ? scope() : whereFocusWas());
    if (order.empty()) return;
    if (!forward) std::ranges::reverse(order);
    focusWanted_.reset();
    isFocusLost_ = false;
    auto next = std::ranges::find(order, focused());
    if (next == order.end() || ++next == order.end()) next = order.begin();
    focus(*next, true);
    scrollIntoView(**next, (*next)->bounds().inset(-8));
}

void Host::moveFocus(bool forward, Node& within) {
    settle();
    auto order = focusOrder(within);
    if (!forward) std::ranges::reverse(order);
    auto next = std::ranges::find(order, focused());
    if (next == order.end() || ++next == order.end()) return;
    focus(*next, true);
    scrollIntoView(**next, (*next)->bounds().inset(-8));
}

Node* Host::focused() const {
    const auto node = focused_.lock();
    return node && node->isShown() && node->isInside(scope()) ? node.get() : nullptr;
}

void Host::focus(Node* node, bool visibly) {
    const auto old = focused_.lock();
    if (isFocusVisible_ != visibly && old) old->repaint();
    isFocusVisible_ = visibly;
    if (old.get() == node) return;
    focused_ = node ? node->weak_from_this() : Weak();
    if (node) {
        isFocusLost_ = false;
        const auto path = pathFrom(node, *root_);
        aroundLastFocus_.assign(path.begin(), path.end());
    }
    if (old && old->host()) old->focusChanged(false);
    surface_.focusMoved(node);
    requestLayout();
    if (node) node->focusChanged(true);
}

void Host::focusSoon(Node& node) {
    focusWanted_ = node.weak_from_this();
}

void Host::followScope() {
    Node& within = scope();
    const bool isModal = &within != root_.get();
    isModal_.set(isModal);
    if (auto node = focused_.lock(); node && !focused()) {
        if (node->isShown()) focusBeforeModals_.push_back(node);
        focus(nullptr, isFocusVisible_);
    }
    // What had the focus before a sheet, dialog or progress panel opened gets it back. When it went meanwhile, as
    // the button of the work that the panel showed, or can no longer be used, as that button once the work left
    // nothing to do, the nearest control takes it, where a screen reader finds the work's outcome.
    const bool wasWaiting = !focusBeforeModals_.empty();
    std::erase_if(focusBeforeModals_, [&](const Weak& weak) {
        const auto node = weak.lock();
        return !node || (!isModal && !node->isShown());
    });
    if (!focusBeforeModals_.empty() && focusBeforeModals_.back().lock()->isInside(within)) {
        const auto node = focusBeforeModals_.back().lock();
        focusBeforeModals_.pop_back();
        if (node->isEnabled()) {
            focus(node.get(), isFocusVisible_);
        } else {
            const auto path = pathFrom(node.get(), *root_);
            aroundLastFocus_.assign(path.begin(), path.end());
            isFocusLost_ = true;
        }
    } else if (wasWaiting && focusBeforeModals_.empty() && !isModal && !focused()) {
        isFocusLost_ = true;
    }
    // Content that asked for the focus waits for its first control, unless the user moves it first.
    if (auto wanted = focusWanted_.lock(); wanted && wanted->isInside(within)) {
        if (const auto order = focusOrder(*wanted); !order.empty()) {
            focus(order.front(), isFocusVisible_);
            scrollIntoView(*order.front(), order.front()->bounds().inset(-8));
            focusWanted_.reset();
        }
    }
    // Content that waits for the focus gets it; what is left of the old one doesn't.
    if (!isFocusLost_ || focused() || !focusWanted_.expired()) return;
    if (Node& place = whereFocusWas(); &place != &within)
        focus(focusOrder(place).front(), isFocusVisible_);
    else if (!isModal)
        isFocusLost_ = false;
}

} // namespace ui
