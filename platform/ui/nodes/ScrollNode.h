#pragma once

#include "platform/ui/Layout.h"
#include "platform/ui/nodes/Node.h"

namespace ui {

/// Shows part of its content, under a slim scroll bar. Content that can't be as narrow as the view scrolls sideways
/// too, under a bar along the bottom.
class ScrollNode : public Node {
public:
    ScrollNode(const View& content, ScrollOptions options) : Node(content), options_(options) {}

    double offset() const { return offset_; }
    double contentHeight() const { return content().frame().height; }
    void scrollTo(double offset);
    /// Keeps what is on screen in place while the content above it changes its height.
    void compensate(double distance);

    bool key(const std::string& key) override;
    bool scrollBy(double distance) override;
    bool scrollSidewaysBy(double distance) override;
    double sidewaysOffset() const { return offsetX_; }

protected:
    Node& content() const { return *children().front(); }

private:
    bool isEmpty() const override { return false; }
    int priority() const override { return traits.priority.value_or(0); }
    Span measureWidths() override;
    Span measureHeights(double width) override;
    void arrange() override;
    bool clips() const override { return true; }
    void paintOver(QPainter& painter) override;
    bool isSolid() const override { return true; }
    Node* nodeAt(Point point) override;
    bool press(const PointerEvent& event) override;
    void drag(const PointerEvent& event) override;
    void release(const PointerEvent& event) override;
    void hover(std::optional<Point> point) override;

    double range() const;
    double sidewaysRange() const;
    Rect track() const;
    Rect thumb() const;
    Rect sidewaysTrack() const;
    Rect sidewaysThumb() const;

    ScrollOptions options_;
    double offset_ = 0;
    double offsetX_ = 0;
    std::optional<double> grip_; ///< Where the thumb is held.
    bool isSidewaysGrip_ = false;
    bool isBarHovered_ = false;
};

/// Scrolls as little as it takes to show a part of the node.
void scrollIntoView(Node& node, Rect part);

} // namespace ui
