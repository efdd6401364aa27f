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
    offsetX_ = std::max(0.0, std::min(offsetX_, width - frame().width));
    content().place({-std::round(offsetX_), -std::round(offset_), width, height});
}

double ScrollNode::range() const {
    return std::max(0.0, contentHeight() - frame().height);
}

double ScrollNode::sidewaysRange() const {
    return std::max(0.0, content().frame().width - frame().width);
}

bool ScrollNode::scrollSidewaysBy(double distance) {
    const double before = offsetX_;
    offsetX_ = std::clamp(offsetX_ + distance, 0.0, sidewaysRange());
    if (offsetX_ != before) invalidate();
    return offsetX_ != before;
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

Rect ScrollNode::sidewaysTrack() const {
    if (sidewaysRange() < 1) return {};
    const double right = track().isEmpty() ? 3 : barWidth;
    return {3, frame().height - barWidth, frame().width - 3 - right, barWidth};
}

Rect ScrollNode::sidewaysThumb() const {
    const Rect track = sidewaysTrack();
    if (track.isEmpty()) return {};
    const double length =
        std::min(track.width, std::max(shortestThumb, track.width * frame().width / content().frame().width));
    return {track.x + (track.width - length) * offsetX_ / sidewaysRange(), track.y, length, track.height};
}

void ScrollNode::paintOver(QPainter& painter) {
    const bool isActive = isBarHovered_ || grip_;
    const double width = isActive ? 7 : 5;
    const Color color = Colors::primary.opacity(isActive ? 0.45 : 0.22);
    const Rect thumb = this->thumb();
    fillRect(painter, {thumb.right() - width - 2, thumb.y, width, thumb.height}, color, unlimited);
    if (const Rect across = sidewaysThumb(); !across.isEmpty())
        fillRect(painter, {across.x, across.bottom() - width - 2, across.width, width}, color, unlimited);
}

Node* ScrollNode::nodeAt(Point point) {
    Node* found = Node::nodeAt(point);
    return found && (track().contains(point) || sidewaysTrack().contains(point)) ? this : found;
}

bool ScrollNode::press(const PointerEvent& event) {
    isSidewaysGrip_ = sidewaysTrack().contains(event.position);
    if (isSidewaysGrip_) {
        const Rect thumb = sidewaysThumb();
        grip_ = thumb.contains(event.position) ? event.position.x - thumb.x : thumb.width / 2;
    } else {
        if (!track().contains(event.position)) return false;
        grip_ = thumb().contains(event.position) ? event.position.y - thumb().y : thumb().height / 2;
    }
    drag(event);
    return true;
}

void ScrollNode::drag(const PointerEvent& event) {
    if (!grip_) return;
    if (isSidewaysGrip_) {
        const double travel = sidewaysTrack().width - sidewaysThumb().width;
        if (travel > 0)
            scrollSidewaysBy((event.position.x - *grip_ - sidewaysTrack().x) / travel * sidewaysRange() - offsetX_);
        return;
    }
    const double travel = track().height - thumb().height;
    if (travel > 0) scrollTo((event.position.y - *grip_ - track().y) / travel * range());
}

void ScrollNode::release(const PointerEvent&) {
    grip_.reset();
    repaint();
}

void ScrollNode::hover(std::optional<Point> point) {
    const bool isOverBar = point && (track().contains(*point) || sidewaysTrack().contains(*point));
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
        const double across = std::min(part.x - visible.x, std::max(0.0, part.right() - visible.right()));
        const double beforeAcross = scroll->sidewaysOffset();
        scroll->scrollSidewaysBy(across);
        part.x -= scroll->sidewaysOffset() - beforeAcross;
    }
}

View Scroll(View content, ScrollOptions options) {
    return makeView<ScrollNode>(content, options);
}

} // namespace ui
