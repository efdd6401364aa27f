#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/Wrappers.h"

#include <algorithm>

namespace ui {

namespace {

class PaddingNode final : public Node {
public:
    PaddingNode(const View& view, Insets insets) : Node(view), insets_(insets) {}

private:
    double across() const { return insets_.leading + insets_.trailing; }
    double down() const { return insets_.top + insets_.bottom; }
    Span measureWidths() override { return Node::measureWidths().plus(across()); }
    Span measureHeights(double width) override { return Node::measureHeights(width - across()).plus(down()); }

    void arrange() override {
        Node& child = *children().front();
        const Size size = child.fit({frame().width - across(), frame().height - down()});
        child.place({insets_.leading, insets_.top, size.width, size.height});
    }

    Insets insets_;
};

Span bounded(Span own, std::optional<double> min, std::optional<double> ideal, std::optional<double> max) {
    Span span;
    span.min = max ? min.value_or(std::min(own.min, *max)) : std::max(min.value_or(0), own.min);
    span.max = std::max(span.min, max.value_or(std::max(own.max, ideal.value_or(0))));
    span.ideal = span.fit(ideal.value_or(own.ideal));
    return span;
}

class FrameNode final : public Node {
public:
    FrameNode(const View& view, Frame bounds) : Node(view), limits_(bounds) {}

private:
    Span measureWidths() override {
        return bounded(Node::measureWidths(), limits_.minWidth, limits_.idealWidth, limits_.maxWidth);
    }

    Span measureHeights(double width) override {
        return bounded(Node::measureHeights(width), limits_.minHeight, limits_.idealHeight, limits_.maxHeight);
    }

    void arrange() override {
        Node& child = *children().front();
        child.place(aligned(child.fit(frame().size()), bounds(), limits_.align));
    }

    Frame limits_;
};

class ExactlyOfferedNode final : public Node {
public:
    ExactlyOfferedNode(const View& view, double minHeight) : Node(view), minHeight_(minHeight) {}

private:
    Span measureWidths() override { return Span::growing(); }
    Span measureHeights(double) override { return Span::growing().plus(minHeight_); }
    void arrange() override { children().front()->place(bounds()); }

    double minHeight_;
};

class FixedSizeNode final : public Node {
public:
    using Node::Node;

private:
    Span measureWidths() override { return Span::exactly(Node::measureWidths().ideal); }
    Span measureHeights(double width) override { return Span::exactly(Node::measureHeights(width).ideal); }
};

/// As large as its first child, whatever the second would like.
class OverlaidNode final : public Node {
public:
    OverlaidNode(const View& view, const View& above, Align align) : Node(view), align_(align) { append(above.node()); }

private:
    Node& base() const { return *children().front(); }
    int priority() const override { return traits.priority.value_or(base().priority()); }
    Span measureWidths() override { return base().widths(); }
    Span measureHeights(double width) override { return base().heights(base().widths().fit(width)); }

    void arrange() override {
        Node& above = *children().back();
        base().place(bounds());
        above.place(above.isEmpty() ? Rect{} : aligned(above.fit(frame().size()), bounds(), align_));
    }

    Align align_;
};

class SizeReaderNode final : public Node {
public:
    SizeReaderNode(const View& view, std::function<void(Size)> action) : Node(view), action_(std::move(action)) {}

private:
    void mounted() override { host()->callAfterLayouts(*this); }

    void afterLayout() override {
        if (std::exchange(reported_, frame().size()) != frame().size()) action_(frame().size());
    }

    std::function<void(Size)> action_;
    std::optional<Size> reported_;
};

} // namespace

namespace Wrappers {

View padding(const View& view, Insets insets) {
    return makeView<PaddingNode>(view, insets);
}

View frame(const View& view, Frame frame) {
    return makeView<FrameNode>(view, frame);
}

View exactlyOffered(const View& view, double minHeight) {
    return makeView<ExactlyOfferedNode>(view, minHeight);
}

View fixedSize(const View& view) {
    return makeView<FixedSizeNode>(view);
}

View overlay(const View& view, const View& above, Align align) {
    return makeView<OverlaidNode>(view, above, align);
}

View sizeReader(const View& view, std::function<void(Size)> action) {
    return makeView<SizeReaderNode>(view, std::move(action));
}

} // namespace Wrappers

} // namespace ui
