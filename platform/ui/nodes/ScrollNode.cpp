#include "platform/ui/nodes/ScrollNode.h"

#include "platform/ui/qt/Paint.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double barWidth = 11;
constexpr double shortestThumb = 28;
constexpr double lineStep = 40;
} // namespace

Span ScrollNode::measureWidths() {
    return {0, content().widths().ideal, unlimited};
}

Span ScrollNode::measureHeights(double width) {
    return Span::growing(content().heights(content().widths().fit(width)).ideal);
}

void ScrollNode::arrange() {
    const double width = content().widths().fit(frame().width);
    const Span heights = content().heights(width);
    const double height = options_.fillsHeight ? std::max(heights.ideal, heights.fit(frame().height)) : heights.ideal;
    offset_ = std::max(0.0, std::min(offset_, height - frame().height));
    content().place({0, -std::round(offset_), width, height});
}

double ScrollNode::range() const {
    return std::max(0.0, contentHeight() - frame().height);
}

void ScrollNode::scrollTo(double offset) {
    compensate(std::clamp(offset, 0.0, range()) - offset_);
}

void ScrollNode::compensate(double distance) {
    if (distance == 0) return;
    offset_ += distance;
    invalidate();
}

bool ScrollNode::scrollBy(double distance) {
    const double before = offset_;
    scrollTo(offset_ + distance);
    return offset_ != before;
}

bool ScrollNode::key(const std::string& key) {
    const double page = frame().height * 0.9;
    const std::pair<const char*, double> steps[] = {{"Up", -lineStep},  {"Down", lineStep}, {"PageUp", -page},
                                                    {"PageDown", page}, {"Home", -range()}, {"End", range()}};
    for (const auto& [name, distance] : steps)
        if (key == name) return scrollBy(distance);
    return false;
}

Rect ScrollNode::track() const {
    return range() < 1 ? Rect{} : Rect{frame().width - barWidth, 3, barWidth, frame().height - 6};
}

Rect ScrollNode::thumb() const {
    const Rect track = this->track();
    if (track.isEmpty()) return {};
    const double length =
        std::min(track.height, std::max(shortestThumb, track.height * frame().height / contentHeight()));
    return {track.x, track.y + (track.height - length) * offset_ / range(), track.width, length};
}

void ScrollNode::paintOver(QPainter& painter) {
    const Rect thumb = this->thumb();
    const bool isActive = isBarHovered_ || grip_;
    const double width = isActive ? 7 : 5;
    fillRect(painter, {thumb.right() - width - 2, thumb.y, width, thumb.height},
             Colors::primary.opacity(isActive ? 0.45 : 0.22), unlimited);
}

Node* ScrollNode::nodeAt(Point point) {
    Node* found = Node::nodeAt(point);
    return found && track().contains(point) ? this : found;
}

bool ScrollNode::press(const PointerEvent& event) {
    if (!track().contains(event.position)) return false;
    grip_ = thumb().contains(event.position) ? event.position.y - thumb().y : thumb().height / 2;
    drag(event);
    return true;
}

void ScrollNode::drag(const PointerEvent& event) {
    const double travel = track().height - thumb().height;
    if (grip_ && travel > 0) scrollTo((event.position.y - *grip_ - track().y) / travel * range());
}

void ScrollNode::release(const PointerEvent&) {
    grip_.reset();
    repaint();
}

void ScrollNode::hover(std::optional<Point> point) {
    const bool isOverBar = point && track().contains(*point);
    if (std::exchange(isBarHovered_, isOverBar) != isOverBar) repaint();
}

void scrollIntoView(Node& node, Rect part) {
    part = part.moved(node.frameInWindow().origin());
    for (auto* scroll = node.enclosing<ScrollNode>(); scroll; scroll = scroll->enclosing<ScrollNode>()) {
        const Rect visible = scroll->frameInWindow();
        const double distance = std::min(part.y - visible.y, std::max(0.0, part.bottom() - visible.bottom()));
        const double before = scroll->offset();
        scroll->scrollBy(distance);
        part.y -= scroll->offset() - before;
    }
}

View Scroll(View content, ScrollOptions options) {
    return makeView<ScrollNode>(content, options);
}

} // namespace ui
