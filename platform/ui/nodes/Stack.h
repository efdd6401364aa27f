#pragma once

#include "platform/ui/nodes/Node.h"

namespace ui {

/// What a row or column knows of an item along its own axis.
struct Claim {
    double least = 0;
    double most = 0;
    int priority = 0;
};

/// Shares out a length. Higher priorities are served first; equals all get the same, as far as their claims allow.
std::vector<double> share(const std::vector<Claim>& claims, double length);

/// A row or a column.
class Stack : public Node {
public:
    enum class Axis { horizontal, vertical };

    Stack(Axis axis, double spacing, Align align, const std::vector<View>& items);

    /// The axis of the row or column in which the node is an item.
    static Axis axisAround(const Node& node);

    int priority() const override { return traits.priority.value_or(0); }

protected:
    Span measureWidths() override;
    Span measureHeights(double width) override;
    void arrange() override;

private:
    double gaps(std::size_t count) const { return count > 1 ? spacing_ * static_cast<double>(count - 1) : 0; }
    std::vector<double> shareWidth(const std::vector<Node*>& items, double width) const;
    /// How far each item of a row must be lowered to line up the baselines.
    static std::vector<double> baselineDrops(const std::vector<Node*>& items, const std::vector<double>& widths);
    void arrangeRow();
    void arrangeColumn();

    Axis axis_;
    double spacing_;
    Align align_;
};

/// Hands its children to the enclosing container; where there is none, it stacks them.
class Group : public Stack {
public:
    Group() : Stack(Axis::vertical, 0, Align::leading, {}) {}

    bool isGroup() const override { return true; }
    int priority() const override { return Node::priority(); }
};

} // namespace ui
