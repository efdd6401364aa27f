#include "platform/ui/nodes/Stack.h"

#include "platform/ui/Layout.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ui {

namespace {

/// Raises the claims of one priority to a common level, until `spare` is used up. Returns what is left.
double fillLevel(const std::vector<Claim>& claims, int priority, double spare, std::vector<double>& lengths) {
    std::vector<std::pair<double, int>> edges; // Where a claim starts (+1) or stops (-1) rising with the level.
    for (const Claim& claim : claims) {
        if (claim.priority != priority || claim.most <= claim.least) continue;
        edges.emplace_back(claim.least, 1);
        edges.emplace_back(claim.most, -1);
    }
    std::ranges::sort(edges);
    double level = 0;
    int rising = 0;
    for (const auto& [edge, change] : edges) {
        const double needed = rising > 0 ? (edge - level) * rising : 0;
        if (needed >= spare && rising > 0) {
            level += spare / rising;
            spare = 0;
            break;
        }
        spare -= needed;
        level = edge;
        rising += change;
    }
    for (std::size_t i = 0; i < claims.size(); ++i)
        if (claims[i].priority == priority)
            lengths[i] = std::max(claims[i].least, std::min(std::floor(level), claims[i].most));
    return spare;
}

void add(Span& sum, Span span) {
    sum = {sum.min + span.min, sum.ideal + span.ideal, sum.max + span.max};
}

void widen(Span& widest, Span span) {
    widest = {std::max(widest.min, span.min), std::max(widest.ideal, span.ideal), std::max(widest.max, span.max)};
}

class SpacerNode final : public Node {
public:
    explicit SpacerNode(double minimum) : minimum_(minimum) {}

private:
    bool isEmpty() const override { return false; }
    int priority() const override { return traits.priority.value_or(-1000); }
    Span measureWidths() override { return along(Stack::Axis::horizontal); }
    Span measureHeights(double) override { return along(Stack::Axis::vertical); }
    Span along(Stack::Axis axis) const {
        return Stack::axisAround(*this) == axis ? Span::growing().plus(minimum_) : Span{};
    }

    double minimum_;
};

/// In a row it is as high as the row, without making the row grow.
class DividerNode final : public Node {
    bool isUpright() const { return Stack::axisAround(*this) == Stack::Axis::horizontal; }
    bool isEmpty() const override { return false; }
    Span measureWidths() override { return isUpright() ? Span::exactly(1) : Span::growing(); }
    Span measureHeights(double) override {
        const bool isWrapped = !dynamic_cast<Stack*>(parent());
        return isUpright() && isWrapped ? Span::growing() : Span::exactly(1);
    }
    void paint(QPainter& painter) override { fillRect(painter, bounds(), Colors::separator); }
};

} // namespace

std::vector<double> share(const std::vector<Claim>& claims, double length) {
    std::vector<double> lengths;
    std::set<int, std::greater<>> priorities;
    for (const Claim& claim : claims) {
        lengths.push_back(claim.least);
        length -= claim.least;
        priorities.insert(claim.priority);
    }
    for (int priority : priorities)
        if (length > 0) length = fillLevel(claims, priority, length, lengths);
    return lengths;
}

Stack::Stack(Axis axis, double spacing, Align align, const std::vector<View>& items)
    : axis_(axis), spacing_(spacing), align_(align) {
    for (const View& item : items)
        append(item.node());
}

Stack::Axis Stack::axisAround(const Node& node) {
    const Stack* stack = node.enclosing<Stack>();
    while (stack && stack->isGroup())
        stack = stack->enclosing<Stack>();
    return stack ? stack->axis_ : Axis::vertical;
}

Span Stack::measureWidths() {
    const auto items = this->items();
    Span span;
    for (Node* item : items)
        (axis_ == Axis::horizontal ? add : widen)(span, item->widths());
    return axis_ == Axis::horizontal ? span.plus(gaps(items.size())) : span;
}

Span Stack::measureHeights(double width) {
    const auto items = this->items();
    Span span;
    if (axis_ == Axis::vertical) {
        for (Node* item : items)
            add(span, item->heights(item->widths().fit(width)));
        return span.plus(gaps(items.size()));
    }
    const auto widths = shareWidth(items, width);
    const auto drops = align_ == Align::baseline ? baselineDrops(items, widths) : std::vector<double>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        widen(span, items[i]->heights(widths[i]).plus(drops[i]));
    return span;
}

std::vector<double> Stack::shareWidth(const std::vector<Node*>& items, double width) const {
    std::vector<Claim> claims;
    for (Node* item : items)
        claims.push_back({item->widths().min, item->widths().max, item->priority()});
    return share(claims, width - gaps(items.size()));
}

std::vector<double> Stack::baselineDrops(const std::vector<Node*>& items, const std::vector<double>& widths) {
    std::vector<double> drops;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double height = items[i]->heights(widths[i]).ideal;
        items[i]->place({0, 0, widths[i], height});
        drops.push_back(items[i]->firstBaseline().value_or(height));
    }
    const double lowest = drops.empty() ? 0 : std::ranges::max(drops);
    for (double& drop : drops)
        drop = lowest - drop;
    return drops;
}

void Stack::arrange() {
    axis_ == Axis::horizontal ? arrangeRow() : arrangeColumn();
}

void Stack::arrangeRow() {
    const auto items = this->items();
    const auto widths = shareWidth(items, frame().width);
    const auto drops = align_ == Align::baseline ? baselineDrops(items, widths) : std::vector<double>();
    double x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool isDivider = dynamic_cast<DividerNode*>(items[i]) != nullptr;
        const double height = isDivider ? frame().height : items[i]->heights(widths[i]).fit(frame().height);
        const double y = drops.empty() || isDivider ? aligned({0, height}, bounds(), align_).y : drops[i];
        items[i]->place({x, y, widths[i], height});
        x += widths[i] + spacing_;
    }
}

void Stack::arrangeColumn() {
    const auto items = this->items();
    const bool hasRoom = frame().height >= heights(frame().width).ideal;
    std::vector<Claim> claims;
    for (Node* item : items) {
        const Span span = item->heights(item->widths().fit(frame().width));
        claims.push_back({hasRoom ? span.ideal : span.min, hasRoom ? span.max : span.ideal, item->priority()});
    }
    const auto heights = share(claims, frame().height - gaps(items.size()));
    double y = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double width = items[i]->widths().fit(frame().width);
        items[i]->place({aligned({width, 0}, bounds(), align_).x, y, width, heights[i]});
        y += heights[i] + spacing_;
    }
}

Row::operator View() const {
    return makeView<Stack>(Stack::Axis::horizontal, spacing, align, items);
}

Column::operator View() const {
    return makeView<Stack>(Stack::Axis::vertical, spacing, align, items);
}

View Spacer(double minimum) {
    return makeView<SpacerNode>(minimum);
}

View Divider() {
    return makeView<DividerNode>();
}

} // namespace ui
