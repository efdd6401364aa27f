#pragma once

#include "platform/ui/Rows.h"

#include <set>

namespace ui {

/// All the rows at once, as items of the enclosing row, column, grid or flow. For short lists.
View ForEach(Rows rows);

/// A column of which only the rows in view exist, anywhere inside a `Scroll`, also within another lazy column.
/// Rows may differ in height; those not yet seen count as `estimatedRowHeight`.
View LazyColumn(Rows rows, double spacing = 0, double estimatedRowHeight = 40);

/// Keys of rows. A number's key is its decimal text.
using Keys = std::set<std::string>;

/// A lazy, scrolling list with a selection. Click, Ctrl and Shift select; the arrows, Home, End and the page keys
/// move; a selection made from outside is scrolled into view. Tab goes on to the controls of the selected row.
struct List : Modifiers<List> {
    Rows rows;
    Bound<Keys> selection;
    double estimatedRowHeight = 40;
    std::function<void(const std::string& key)> onActivate; ///< Double-click or Return.
    std::function<void(const Keys&)> onSpace;               ///< Space, with the selected rows.
    std::function<std::vector<MenuItem>(const Keys&)> menu; ///< For the selection, once the clicked row is in it.
    std::string name = "List";                              ///< For screen readers, also inside a `Table`.
    bool autofocus = false;                                 ///< Takes the focus when it appears.

    operator View() const;
};

struct TableColumn {
    std::string title;
    double width = 0; ///< 0 shares what the other columns leave.
    double share = 1; ///< Its part of that, beside other columns without a width.
    Align align = Align::leading;
    bool sortable = true;
    bool descendingFirst = false;
    std::optional<View> header; ///< Shown instead of the title, such as a box that ticks every row.
};

struct SortOrder {
    int column = 0;
    bool descending = false;

    bool operator==(const SortOrder&) const = default;
};

/// A `List` under column headers; its rows are `Cells`. A click on a header sets `sort`, and the owner sorts.
struct Table : Modifiers<Table> {
    std::vector<TableColumn> columns;
    Bound<SortOrder> sort;
    List list;

    operator View() const;
};

/// One row of the enclosing table: a view per column.
View Cells(std::vector<View> cells);

} // namespace ui
