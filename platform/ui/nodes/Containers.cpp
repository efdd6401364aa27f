#include "platform/ui/Layout.h"
#include "platform/ui/nodes/Node.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

class Container : public Node {
protected:
    explicit Container(const std::vector<View>& items) {
        for (const View& item : items)
            append(item.node());
    }

    int priority() const override { return traits.priority.value_or(0); }
};

class OverlayNode final : public Container {
public:
    explicit OverlayNode(const Overlay& overlay) : Container(overlay.items), align_(overlay.align) {}

private:
    void arrange() override {
        for (Node* item : items())
            item->place(aligned(item->fit(frame().size()), bounds(), align_));
    }

    Align align_;
};

/// Lays its items out in lines, so that its height follows from its width.
class LinesNode : public Container {
protected:
    using Container::Container;

    virtual std::vector<Rect> frames(const std::vector<Node*>& items, double width) const = 0;

private:
    Span measureHeights(double width) override {
        double height = 0;
        for (const Rect& frame : frames(items(), width))
            height = std::max(height, frame.bottom());
        return Span::exactly(height);
    }

    void arrange() override {
        const auto items = this->items();
        const auto frames = this->frames(items, frame().width);
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->place(frames[i]);
    }
};

class GridNode final : public LinesNode {
public:
    explicit GridNode(const Grid& grid) : LinesNode(grid.items), grid_(grid) { grid_.items.clear(); }

private:
    Span measureWidths() override { return Span::growing(grid_.minColumnWidth * std::max(1, grid_.columns)); }

    std::vector<Rect> frames(const std::vector<Node*>& items, double width) const override {
        const double fitting = std::floor((width + grid_.spacing) / (grid_.minColumnWidth + grid_.spacing));
        const double columns = grid_.columns > 0 ? grid_.columns : std::max(1.0, fitting);
        const double pitch = (width + grid_.spacing) / columns;
        const double cellWidth = std::max(0.0, std::floor(pitch - grid_.spacing));
        std::vector<Rect> frames;
        for (double y = 0; frames.size() < items.size();) {
            const std::size_t first = frames.size();
            const std::size_t end = std::min(items.size(), first + static_cast<std::size_t>(columns));
            double height = 0;
            for (std::size_t i = first; i < end; ++i)
                height = std::max(height, items[i]->heights(items[i]->widths().fit(cellWidth)).ideal);
            for (std::size_t i = first; i < end; ++i) {
                const Rect cell{std::ceil(static_cast<double>(i - first) * pitch), y, cellWidth, height};
                frames.push_back(aligned(items[i]->fit(cell.size()), cell, grid_.align));
            }
            y += height + grid_.rowSpacing;
        }
        return frames;
    }

    Grid grid_;
};

class FlowNode final : public LinesNode {
public:
    explicit FlowNode(const Flow& flow)
        : LinesNode(flow.items), spacing_(flow.spacing), rowSpacing_(flow.rowSpacing), centersRows_(flow.centersRows) {}

private:
    Span measureWidths() override {
        double width = 0;
        for (Node* item : items())
            width += item->widths().ideal + (width > 0 ? spacing_ : 0);
        return {0, width, width};
    }

    std::vector<Rect> frames(const std::vector<Node*>& items, double width) const override {
        std::vector<Rect> frames;
        Point next;
        double bottom = 0;
        std::size_t rowStart = 0;
        const auto endRow = [&] {
            if (!centersRows_ || rowStart == frames.size()) return;
            const double shift = std::max(0.0, std::floor((width - frames.back().right()) / 2));
            for (std::size_t index = rowStart; index < frames.size(); ++index)
                frames[index].x += shift;
        };
        for (Node* item : items) {
            const double itemWidth = item->widths().fit(std::min(item->widths().ideal, width));
            if (next.x > 0 && next.x + itemWidth > width) {
                endRow();
                rowStart = frames.size();
                next = {0, bottom + rowSpacing_};
            }
            frames.push_back({next.x, next.y, itemWidth, item->heights(itemWidth).ideal});
            next.x += itemWidth + spacing_;
            bottom = std::max(bottom, frames.back().bottom());
        }
        endRow();
        return frames;
    }

    double spacing_;
    double rowSpacing_;
    bool centersRows_;
};

} // namespace

Overlay::operator View() const {
    return makeView<OverlayNode>(*this);
}

Grid::operator View() const {
    return makeView<GridNode>(*this);
}

Flow::operator View() const {
    return makeView<FlowNode>(*this);
}

} // namespace ui
