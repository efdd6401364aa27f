#include "app/screens/disk/FileTable.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/FindingMenu.h"
#include "app/screens/disk/FileSearch.h"
#include "app/screens/disk/ItemChoice.h"
#include "core/text/Format.h"

using namespace ui;
using FileSearch::Field;

namespace {

struct FileRow {
    LargeItem item;
    Finding finding; ///< As a cleanup would treat it.

    const std::string& key() const { return item.path; }
    bool operator==(const FileRow&) const = default;
};

using FileRows = Memo<std::vector<FileRow>>;

View SelectAllBox(AppModel* model, const FileRows& rows, const std::string& source) {
    struct Tally {
        int chosen = 0;
        int open = 0; ///< Not chosen, though it could be.
        int changeable = 0;
    };
    const Memo tally([=] {
        Tally sum;
        for (const FileRow& row : rows()) {
            const ItemChoice choice = ItemChoice::standing(row.finding, model->selection());
            sum.chosen += choice.isChosen;
            sum.open += !choice.isChosen && choice.canChange;
            sum.changeable += choice.canChange;
        }
        return sum;
    });
    const auto state = [=] {
        return tally->chosen == 0 ? CheckState::off : tally->open == 0 ? CheckState::on : CheckState::mixed;
    };
    return CheckBox(
               state, [=] { toggleItems(model, mapped(rows(), &FileRow::finding), source); }, "Select all",
               [=] { return tally->changeable > 0; })
        .help("Select all");
}

TableColumn columnOf(Field field) {
    switch (field) {
    case Field::box: return {.width = 16, .sortable = false};
    case Field::name: return {.title = "Name", .share = 3};
    case Field::folder: return {.title = "Folder", .share = 2};
    case Field::kind: return {.title = "Kind", .width = 112};
    case Field::date: return {.title = "Modified", .width = 92, .descendingFirst = true};
    case Field::size: break;
    }
    return {.title = "Size", .width = 76, .align = Align::trailing, .descendingFirst = true};
}

View NameCell(const FileRow& row) {
    return Row{.items = {
                   FileIcon(row.item.path, row.item.isPackage, 20),
                   Column{.spacing = 1,
                          .items =
                              {
                                  Text(row.item.name).elide(Middle).help(row.item.name),
                                  ItemNote(row.finding),
                              }},
               }};
}

View DetailCell(const std::string& text, Elide where, const std::string& help) {
    return Text(text).callout().secondary().elide(where).help(help);
}

View Cell(AppModel* model, const FileRow& row, Field field, const std::string& source) {
    const LargeItem& item = row.item;
    switch (field) {
    case Field::box: return ItemCheckBox(model, row.finding, source);
    case Field::name: return NameCell(row);
    case Field::folder: return DetailCell(*row.finding.subtitle, Middle, *row.finding.subtitle);
    case Field::kind: return DetailCell(std::string(title(item.kind)), Tail, std::string(title(item.kind)));
    case Field::date:
        return DetailCell(Format::relative(item.modified, model->scheduler().now()), Tail,
                          item.modified ? Format::dateAndTime(*item.modified) : "");
    case Field::size: break;
    }
    return Text(Format::bytes(item.bytes)).tabular();
}

/// Selected rows that the filter has hidden since are left out.
std::vector<Finding> findingsOf(const std::vector<FileRow>& rows, const Keys& keys) {
    return mapped(filtered(rows, [&](const FileRow& row) { return keys.contains(row.key()); }), &FileRow::finding);
}

std::vector<MenuItem> contextMenu(AppModel* model, const std::vector<Finding>& findings) {
    return pathMenu(model, mapped(findings, [](const Finding& finding) { return finding.paths.front(); }));
}

} // namespace

View FileTable(AppModel* model, Live<std::vector<LargeItem>> items, bool showsKind, const std::string& source) {
    std::vector fields{Field::box, Field::name, Field::folder, Field::kind, Field::date, Field::size};
    if (!showsKind) std::erase(fields, Field::kind);
    const State<SortOrder> order({.column = static_cast<int>(fields.size()) - 1, .descending = true});
    const FileRows rows([=] {
        const std::vector<LargeItem> listed = items();
        std::vector<const LargeItem*> sorted = mapped(listed, [](const LargeItem& item) { return &item; });
        FileSearch::sort(sorted, fields[order->column], order->descending);
        return mapped(sorted, [=](const LargeItem* item) { return FileRow{*item, model->enriched(item->finding())}; });
    });
    const auto cells = [=](const FileRow& row) {
        return Cells(mapped(fields, [&](Field field) { return Cell(model, row, field, source); }));
    };

    std::vector<TableColumn> columns = mapped(fields, columnOf);
    columns.front().header = SelectAllBox(model, rows, source);
    return Table{.columns = columns,
                 .sort = order,
                 .list = {
                     .rows = {rows, &FileRow::key, cells},
                     .estimatedRowHeight = 30,
                     .onActivate = [=](const std::string& path) { model->quickLook(path); },
                     .onSpace = [=](const Keys& keys) { toggleItems(model, findingsOf(rows(), keys), source); },
                     .menu = [=](const Keys& keys) { return contextMenu(model, findingsOf(rows(), keys)); },
                     .name = source,
                     .autofocus = true,
                 }};
}
