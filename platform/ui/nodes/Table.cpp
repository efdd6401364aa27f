#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Lists.h"
#include "platform/ui/nodes/Node.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double sideInset = 14;
constexpr double columnGap = 10;
constexpr double rowInset = 5;
constexpr double lowestRow = 28;

class TableNode final : public Node {
public:
    TableNode(const View& content, std::vector<TableColumn> columns) : Node(content), columns_(std::move(columns)) {
        for (TableColumn& column : columns_)
            column.header.reset();
    }

    Align alignOf(std::size_t column) const { return columns_[column].align; }

    /// The columns' places in a row of this width.
    std::vector<Rect> columnFrames(double width) const {
        double spare = width - 2 * sideInset + columnGap;
        double shares = 0;
        for (const TableColumn& column : columns_) {
            spare -= column.width + columnGap;
            if (column.width == 0) shares += column.share;
        }
        std::vector<Rect> frames;
        double x = sideInset;
        for (const TableColumn& column : columns_) {
            const double own =
                column.width > 0 ? column.width : std::floor(std::max(0.0, spare) * column.share / shares);
            frames.push_back({x, 0, own, 0});
            x += own + columnGap;
        }
        return frames;
    }

private:
    std::vector<TableColumn> columns_;
};

class CellsNode final : public Node {
public:
    explicit CellsNode(const std::vector<View>& cells) {
        traits.lineLimit = 1;
        for (const View& cell : cells)
            append(cell.node());
    }

private:
    bool isEmpty() const override { return false; }
    Span measureWidths() override { return Span::growing(); }

    std::vector<Rect> cellFrames(double width) const {
        const auto* table = enclosing<TableNode>();
        auto frames = table ? table->columnFrames(width) : std::vector<Rect>();
        frames.resize(std::min(frames.size(), children().size()));
        return frames;
    }

    Span measureHeights(double width) override {
        double height = lowestRow;
        for (std::size_t i = 0; const Rect& frame : cellFrames(width)) {
            Node& cell = *children()[i++];
            height = std::max(height, cell.heights(cell.widths().fit(frame.width)).ideal + 2 * rowInset);
        }
        return Span::exactly(height);
    }

    void arrange() override {
        for (std::size_t i = 0; Rect room : cellFrames(frame().width)) {
            room.height = frame().height;
            children()[i]->place(aligned(children()[i]->fit(room.size()), room, enclosing<TableNode>()->alignOf(i)));
            ++i;
        }
    }
};

View header(const TableColumn& column, int index, const Bound<SortOrder>& sort) {
    if (column.header) return *column.header;
    const View title = Text(column.title).caption().medium();
    if (!column.sortable || column.title.empty()) return title.secondary();
    const auto isSorted = [sort, index] { return sort.get().column == index; };
    const View arrow =
        Symbol([sort] { return sort.get().descending ? "chevron.down" : "chevron.up"; }, 9).shown(isSorted);
    const auto order = [sort, isSorted] {
        return !isSorted() ? "" : sort.get().descending ? "Sorted descending" : "Sorted ascending";
    };
    const auto click = [sort, isSorted, index, first = column.descendingFirst] {
        sort.set({index, isSorted() ? !sort.get().descending : first});
    };
    const Row label{.spacing = 4,
                    .items = column.align == Align::trailing ? std::vector{arrow, title} : std::vector{title, arrow}};
    return Button(label.fillWidth(column.align).height(18), click)
        .plain()
        .color([isSorted] { return isSorted() ? Colors::primary : Colors::secondary; })
        .accessibleValue(order);
}

} // namespace

Table::operator View() const {
    std::vector<View> headers;
    for (const TableColumn& column : columns)
        headers.push_back(header(column, static_cast<int>(headers.size()), sort));
    return makeView<TableNode>(Column{.spacing = 0, .items = {Cells(headers), Divider(), list}}, columns);
}

View Cells(std::vector<View> cells) {
    return makeView<CellsNode>(cells);
}

} // namespace ui
