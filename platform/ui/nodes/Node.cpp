#include "platform/ui/nodes/Node.h"

#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace ui {

namespace {

/// How far a node may paint outside its frame without saying so: outlines, turned symbols, shadows.
constexpr double overhang = 4;

double horizontalShare(Align align) {
    using enum Align;
    if (align == leading || align == topLeading || align == bottomLeading) return 0;
    return align == trailing || align == topTrailing || align == bottomTrailing ? 1 : 0.5;
}

double verticalShare(Align align) {
    using enum Align;
    if (align == top || align == topLeading || align == topTrailing) return 0;
    return align == bottom || align == bottomLeading || align == bottomTrailing ? 1 : 0.5;
}

Span widest(Span a, Span b) {
    return {std::max(a.min, b.min), std::max(a.ideal, b.ideal), std::max(a.max, b.max)};
}

} // namespace

Rect Rect::intersected(const Rect& other) const {
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    return {left, top, std::max(0.0, std::min(right(), other.right()) - left),
            std::max(0.0, std::min(bottom(), other.bottom()) - top)};
}

double Span::fit(double offered) const {
    return std::max(min, std::min(offered, max));
}

Rect aligned(Size inner, Rect outer, Align align) {
    return {outer.x + (outer.width - inner.width) * horizontalShare(align),
            outer.y + (outer.height - inner.height) * verticalShare(align), inner.width, inner.height};
}

View::View() : node_(std::make_shared<Node>()) {}

Node::~Node() {
    for (const auto& child : children_)
        if (child->parent_ == this) child->parent_ = nullptr;
}

void Node::append(Pointer child) {
    ++version_;
    child->parent_ = this;
    children_.push_back(child);
    child->mount(host_);
    invalidate();
}

void Node::setChildren(std::vector<Pointer> children) {
    if (children == children_) return;
    ++version_;
    const auto old = std::exchange(children_, std::move(children));
    for (const auto& child : old)
        child->parent_ = nullptr;
    for (const auto& child : children_)
        child->parent_ = this;
    for (const auto& child : old)
        if (!child->parent_) child->mount(nullptr);
    for (const auto& child : children_)
        child->mount(host_);
    invalidate();
}

void Node::mount(Host* host) {
    if (host == host_) return;
    ++version_;
    if (host_) unmounting();
    host_ = host;
    if (host_) {
        if (traits.modal) host_->addModal(*this);
        if (traits.autofocus) host_->focusSoon(*this);
        mounted();
    }
    for (const auto& child : children_)
        child->mount(host);
    if (host_)
        for (const auto& action : std::exchange(mountActions_, {}))
            action();
}

void Node::whenMounted(Action action) {
    if (host_)
        action();
    else
        mountActions_.push_back(std::move(action));
}

void Node::follow(Action effect) {
    bindings_.emplace_back(std::move(effect));
}

bool Node::isInside(const Node& ancestor) const {
    for (const Node* node = this; node; node = node->parent_)
        if (node == &ancestor) return true;
    return false;
}

void Node::walk(const std::function<bool(Node&)>& visit) {
    if (traits.hidden || !visit(*this)) return;
    for (const auto& child : children_)
        child->walk(visit);
}

Font Node::font() const {
    Font font;
    for (const Node* node = this; node; node = node->parent_) {
        const Font& own = node->traits.font;
        if (font.size == 0) font.size = own.size;
        if (font.weight == Weight::inherited) font.weight = own.weight;
        font.tabular |= own.tabular;
        font.monospaced |= own.monospaced;
    }
    if (font.size == 0) font.size = Fonts::body.size;
    return font;
}

Color Node::foreground() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (node->traits.color) return *node->traits.color;
        if (auto color = node->contentColor()) return *color;
    }
    return Colors::primary;
}

bool Node::isEnabled() const {
    for (const Node* node = this; node; node = node->parent_)
        if (node->traits.disabled) return false;
    return true;
}

Span Node::widths() {
    if (!widths_) widths_ = measureWidths();
    return *widths_;
}

Span Node::heights(double width) {
    if (!heights_ || measuredWidth_ != width) {
        heights_ = measureHeights(width);
        measuredWidth_ = width;
        needsArranging_ = true;
    }
    return *heights_;
}

Size Node::fit(Size offered) {
    const double width = widths().fit(offered.width);
    return {width, heights(width).fit(offered.height)};
}

void Node::place(Rect frame) {
    // Whole points keep edges and text sharp.
    frame.x = std::floor(frame.x + 0.25);
    frame.y = std::floor(frame.y + 0.25);
    const bool resized = frame.size() != frame_.size();
    if (host_ && frame != frame_) {
        host_->damage(paintedArea());
        frame_ = frame;
        host_->damage(paintedArea());
    }
    frame_ = frame;
    if (!resized && !needsArranging_) return;
    arrange();
    needsArranging_ = false;
}

void Node::invalidate() {
    ++version_;
    for (Node* node = this; node; node = node->parent_) {
        node->widths_.reset();
        node->heights_.reset();
        node->needsArranging_ = true;
    }
    if (host_) host_->changed(*this);
}

void Node::invalidateSubtree() {
    for (const auto& child : children_)
        child->invalidateSubtree();
    invalidate();
}

Rect Node::frameInWindow() const {
    Rect rect = frame_;
    for (const Node* node = parent_; node; node = node->parent_)
        rect = rect.moved(node->frame_.origin());
    return rect;
}

Rect Node::viewport() const {
    return traits.hidden ? Rect{} : visibleThroughClips();
}

Rect Node::paintedArea() const {
    const Rect window = frameInWindow();
    return bounds().inset(-overhang).intersected(visibleThroughClips()).moved(window.origin());
}

/// In its own coordinates; empty inside a hidden node.
Rect Node::visibleThroughClips() const {
    Rect visible{-1e9, -1e9, 2e9, 2e9};
    Point origin;
    for (const Node* node = this; node->parent_; node = node->parent_) {
        if (node != this && node->traits.hidden) return {};
        origin = origin - node->frame_.origin();
        if (node->parent_->clips()) visible = visible.intersected(node->parent_->bounds().moved(origin));
    }
    return visible;
}

bool Node::isShown() const {
    for (const Node* node = this; node; node = node->parent_)
        if (node->traits.hidden) return false;
    return host_ != nullptr;
}

bool Node::isEmpty() const {
    return std::ranges::all_of(children_,
                               [](const Pointer& child) { return child->traits.hidden || child->isEmpty(); });
}

int Node::priority() const {
    if (traits.priority) return *traits.priority;
    return children_.size() == 1 ? children_[0]->priority() : 0;
}

std::optional<double> Node::firstBaseline() const {
    for (const auto& child : children_) {
        if (child->traits.hidden) continue;
        if (auto baseline = child->firstBaseline()) return *baseline + child->frame_.y;
    }
    return std::nullopt;
}

Span Node::measureWidths() {
    Span span;
    for (const auto& child : children_)
        if (!child->traits.hidden) span = widest(span, child->widths());
    return span;
}

Span Node::measureHeights(double width) {
    Span span;
    for (const auto& child : children_)
        if (!child->traits.hidden) span = widest(span, child->heights(child->widths().fit(width)));
    return span;
}

void Node::arrange() {
    for (const auto& child : children_)
        if (!child->traits.hidden) child->place(aligned(child->fit(frame_.size()), bounds(), Align::center));
}

std::vector<Node*> Node::items() {
    std::vector<Node*> items;
    items.reserve(children_.size());
    collectItems(*this, items);
    return items;
}

void Node::collectItems(Node& container, std::vector<Node*>& items) {
    for (const auto& child : children_) {
        if (child->traits.hidden) continue;
        if (child->isGroup()) {
            child->frame_ = container.bounds();
            child->collectItems(container, items);
        } else if (child->isEmpty()) {
            child->frame_ = {};
        } else {
            items.push_back(child.get());
        }
    }
}

void Node::render(QPainter& painter, Rect dirty) {
    if (traits.hidden || frame_.isEmpty() || frame_.inset(-overhang).intersected(dirty).isEmpty()) return;
    dirty = dirty.moved(Point{} - frame_.origin());
    translate(painter, frame_.origin());
    paint(painter);
    paintChildren(painter, dirty);
    paintOver(painter);
    translate(painter, Point{} - frame_.origin());
}

void Node::paintChildren(QPainter& painter, Rect dirty) {
    std::optional<PaintState> state;
    if (clips()) {
        state.emplace(painter).clip(bounds().intersected(dirty));
        dirty = dirty.intersected(bounds());
    }
    for (const auto& child : children_)
        child->render(painter, dirty);
}

void Node::repaint() {
    if (host_ && !traits.hidden) host_->repaint(paintedArea());
}

Node* Node::nodeAt(Point point) {
    if (traits.hidden || traits.ignoresPointer || !bounds().contains(point)) return nullptr;
    for (const auto& child : children_ | std::views::reverse)
        if (Node* found = child->nodeAt(point - child->frame_.origin())) return found;
    return isSolid() ? this : nullptr;
}

bool Node::wrapsControl() const {
    return children_.size() == 1 && (children_[0]->kind() != Kind::none || children_[0]->wrapsControl());
}

std::string Node::said(std::optional<LiveText> Traits::*trait) const {
    const Node* node = this;
    while (!(node->traits.*trait)) {
        node = node->parent_;
        if (!node || node->children_.size() != 1 || node->kind() != Kind::none) return {};
    }
    return (*(node->traits.*trait))();
}

std::optional<bool> Node::isSelected() const {
    const Node* node = this;
    while (!node->traits.selected) {
        node = node->parent_;
        if (!node || node->children_.size() != 1 || node->kind() != Kind::none) return std::nullopt;
    }
    return (*node->traits.selected)();
}

std::optional<bool> Node::isExpanded() const {
    const Node* node = this;
    while (!node->traits.expanded) {
        node = node->parent_;
        if (!node || node->children_.size() != 1 || node->kind() != Kind::none) return std::nullopt;
    }
    return (*node->traits.expanded)();
}

std::string Node::accessibleName() const {
    std::string name = said(&Traits::name);
    if (name.empty()) name = text();
    if (!name.empty()) return name;
    for (const auto& child : children_)
        child->walk([&](Node& node) {
            if (node.kind() == Kind::text) name += (name.empty() ? "" : ", ") + node.text();
            return node.kind() == Kind::none;
        });
    return name.empty() ? said(&Traits::help) : name;
}

std::string Node::help() const {
    for (const Node* node = this; node; node = node->parent_)
        if (node->traits.help)
            if (std::string text = (*node->traits.help)(); !text.empty()) return text;
    return {};
}

} // namespace ui
