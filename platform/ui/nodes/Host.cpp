#include "platform/ui/nodes/Host.h"

#include "platform/ui/nodes/Layer.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace ui {

namespace {

/// Lazy lists learn their rows' heights by making them, which moves other rows into view; nesting takes more rounds.
constexpr int mostLayoutRounds = 12;

/// Beyond this many separate areas, each further one joins the area that grows least by it, so that changes scattered
/// over the window are painted as a few clusters rather than as the whole window, or as many small areas each costing
/// a walk through the views.
constexpr std::size_t mostDamagedAreas = 48;

/// The smallest rectangle that holds both.
Rect enclosing(const Rect& one, const Rect& other) {
    const double x = std::min(one.x, other.x);
    const double y = std::min(one.y, other.y);
    return {x, y, std::max(one.right(), other.right()) - x, std::max(one.bottom(), other.bottom()) - y};
}

double areaOf(const Rect& rect) {
    return rect.width * rect.height;
}

/// The current host comes first.
std::vector<Host*> hosts;

/// The content, with the layers above it.
class RootNode final : public Node {
    bool clips() const override { return true; }
    void paint(QPainter& painter) override { fillRect(painter, bounds(), Colors::window); }

    void arrange() override {
        for (const auto& child : children()) {
            const Size size = child->fit(frame().size());
            const Rect centered = aligned(size, bounds(), Align::center);
            child->place({std::max(0.0, centered.x), std::max(0.0, centered.y), size.width, size.height});
        }
    }
};

} // namespace

Host::Host(Surface& surface) : surface_(surface), root_(std::make_shared<RootNode>()) {
    hosts.push_back(this);
    root_->mount(this);
}

Host::~Host() {
    std::erase(hosts, this);
    waiting_.clear();
    root_->mount(nullptr);
}

Host* Host::current() {
    return hosts.empty() ? nullptr : hosts.front();
}

void Host::makeCurrent() {
    const auto position = std::ranges::find(hosts, this);
    std::rotate(hosts.begin(), position, position + 1);
}

void Host::setContent(const View& content) {
    auto children = root_->children();
    children.insert(children.begin(), content.node());
    root_->setChildren(std::move(children));
}

Size Host::idealSize(double width) {
    Node& content = *root_->children().front();
    if (width == 0) width = content.widths().ideal;
    return {std::ceil(width), std::ceil(content.heights(content.widths().fit(width)).ideal)};
}

Size Host::leastSize() {
    Node& content = *root_->children().front();
    const double width = content.widths().min;
    return {std::ceil(width), std::ceil(content.heights(width).min)};
}

void Host::resize(Size size) {
    size_ = size;
    requestLayout();
}

void Host::requestLayout() {
    if (!std::exchange(needsLayout_, true) && !isLayingOut_) surface_.scheduleLayout();
}

void Host::settle() {
    if (isLayingOut_) return;
    Binding::flush();
    if (!needsLayout_) return;
    isLayingOut_ = true;
    for (int round = 0; needsLayout_ && round < mostLayoutRounds; ++round) {
        layOut();
        Binding::flush();
    }
    needsLayout_ = false;
    root_->place({0, 0, size_.width, size_.height});
    isLayingOut_ = false;
    followScope();
    updateHover();
    paintDamage();
}

void Host::changed(Node& node) {
    damage(node.paintedArea());
    changed_.push_back(node.weak_from_this());
    requestLayout();
}

void Host::damage(Rect rect) {
    if (rect.isEmpty()) return;
    if (damaged_.size() < mostDamagedAreas) return damaged_.push_back(rect);
    const auto growth = [&](const Rect& area) { return areaOf(enclosing(area, rect)) - areaOf(area); };
    Rect& nearest = *std::ranges::min_element(damaged_, {}, growth);
    nearest = enclosing(nearest, rect);
}

// Only what layout changed is painted again; what changes without a layout asks for its own paint.
void Host::paintDamage() {
    for (const Weak& weak : std::exchange(changed_, {}))
        if (const auto node = weak.lock(); node && node->host() == this) damage(node->paintedArea());
    for (const Rect& area : std::exchange(damaged_, {}))
        repaint(area);
}

void Host::layOut() {
    needsLayout_ = false;
    root_->place({0, 0, size_.width, size_.height});
    std::erase_if(followers_, [](const Weak& node) { return node.expired(); });
    for (const Weak& follower : std::vector(followers_)) {
        if (auto node = follower.lock(); node && node->host()) node->afterLayout();
        root_->place(root_->frame());
    }
}

void Host::callAfterLayouts(Node& node) {
    followers_.push_back(node.weak_from_this());
}

void Host::repaint(Rect rect) {
    if (!rect.isEmpty()) surface_.schedulePaint(rect);
}

void Host::paint(QPainter& painter, Rect dirty) {
    root_->render(painter, dirty);
    const Node* node = focused();
    if (!node || !isFocusVisible_ || !node->showsFocusRing()) return;
    const Rect frame = node->frameInWindow();
    PaintState state(painter);
    state.clip(node->viewport().moved(frame.origin()).intersected(root_->frame()));
    strokeRect(painter, frame.inset(-3), Colors::accent.opacity(0.55), node->focusRadius() + 3, 3);
}

void Host::present(std::shared_ptr<Layer> layer) {
    waiting_.push_back(std::move(layer));
    showWaitingLayers();
}

void Host::dismiss(Layer& layer) {
    const auto isIt = [&](const auto& node) { return node.get() == &layer; };
    const auto alive = layer.shared_from_this();
    std::erase_if(waiting_, isIt);
    auto children = root_->children();
    std::erase_if(children, isIt);
    root_->setChildren(std::move(children));
    showWaitingLayers();
}

std::vector<Layer*> Host::layers() const {
    std::vector<Layer*> layers;
    for (const auto& child : root_->children())
        if (auto* layer = dynamic_cast<Layer*>(child.get())) layers.push_back(layer);
    return layers;
}

void Host::showWaitingLayers() {
    if (!root_->host()) return;
    for (const auto& layer : std::deque(waiting_)) {
        if (std::ranges::any_of(layers(), [&](const Layer* open) { return layer->waitsFor(*open); })) continue;
        std::erase(waiting_, layer);
        root_->append(layer);
    }
}

void Host::addModal(Node& node) {
    std::erase_if(modals_, [](const Weak& modal) { return modal.expired(); });
    modals_.push_back(node.weak_from_this());
}

Node& Host::scope() const {
    Node* top = root_->children().size() > 1 ? root_->children().back().get() : root_.get();
    for (const Weak& modal : modals_ | std::views::reverse)
        if (auto node = modal.lock(); node && node->isShown() && node->isInside(*top)) return *node;
    return *top;
}

} // namespace ui
