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

/// A listed file and what a cleanup would make of it, worked out the first time something asks: the rows in view
/// need the finding as a cleanup treats it, the tally of "Select all" only whether it may be chosen.
class ListedFile {
public:
    ListedFile(AppModel* model, LargeItem item) : model_(model), item_(std::move(item)) {}

    const LargeItem& item() const { return item_; }
    /// As the scan found it.
    const Finding& plain() const {
        if (!plain_) plain_ = item_.finding();
        return *plain_;
    }
    /// As a cleanup would treat it.
    const Finding& finding() const {
        if (!enriched_) enriched_ = untracked([&] { return model_->enriched(plain()); });
        return *enriched_;
    }
    /// Whether `finding` allows selection, without copying it.
    bool allowsSelection() const {
        if (!allows_)
            allows_ =
                enriched_ ? enriched_->allowsSelection : untracked([&] { return model_->allowsSelection(plain()); });
        return *allows_;
    }

private:
    AppModel* model_;
    LargeItem item_;
    mutable std::optional<Finding> plain_;
    mutable std::optional<Finding> enriched_;
    mutable std::optional<bool> allows_;
};

/// The files listed under one scan result, kept by path so that a new sort or filter finds what was worked out.
class ListedFiles {
public:
    explicit ListedFiles(AppModel* model) : model_(model) {}

    /// Forgets all when the result has changed, since the way a cleanup treats a file follows it.
    void keepFor(const std::shared_ptr<const ScanResult>& result) {
        if (result_.owner_before(result) || result.owner_before(result_)) files_.clear();
        result_ = result;
    }

    /// Lists of other filters are forgotten once they outnumber this one, whose rows keep their own.
    std::shared_ptr<const ListedFile> of(const LargeItem& item, std::size_t listed) {
        if (files_.size() > 4 * std::max<std::size_t>(listed, 500)) files_.clear();
        std::shared_ptr<const ListedFile>& known = files_[item.path];
        if (!known || known->item() != item) known = std::make_shared<const ListedFile>(model_, item);
        return known;
    }

private:
    AppModel* model_;
    std::weak_ptr<const ScanResult> result_;
    StringMap<std::shared_ptr<const ListedFile>> files_;
};

struct FileRow {
    std::shared_ptr<const ListedFile> file;

    const LargeItem& item() const { return file->item(); }
    const Finding& finding() const { return file->finding(); }
    const std::string& key() const { return item().path; }
    /// Only rows in view are compared, so only they work out their findings.
    bool operator==(const FileRow& other) const {
        return file == other.file || (item() == other.item() && finding() == other.finding());
    }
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
            // The finding as the scan found it is chosen exactly when the one that a cleanup treats is.
            const bool isChosen = ItemChoice::standing(row.file->plain(), model->selection()).isChosen;
            const bool canChange = isChosen || row.file->allowsSelection();
            sum.chosen += isChosen;
            sum.open += !isChosen && canChange;
            sum.changeable += canChange;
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
                   FileIcon(row.item().path, row.item().isPackage, 20),
                   Column{.spacing = 1,
                          .items =
                              {
                                  Text(row.item().name).elide(Middle).help(row.item().name),
                                  ItemNote(row.finding()),
                              }},
               }};
}

View DetailCell(const std::string& text, Elide where, const std::string& help) {
    return Text(text).callout().secondary().elide(where).help(help);
}

View Cell(AppModel* model, const FileRow& row, Field field, const std::string& source) {
    const LargeItem& item = row.item();
    const Finding& finding = row.finding();
    switch (field) {
    case Field::box: return ItemCheckBox(model, finding, source);
    case Field::name: return NameCell(row);
    case Field::folder: return DetailCell(*finding.subtitle, Middle, *finding.subtitle);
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
    const auto files = std::make_shared<ListedFiles>(model);
    const FileRows rows([=] {
        const std::vector<LargeItem> listed = items();
        files->keepFor(model->result());
        std::vector<const LargeItem*> sorted = mapped(listed, [](const LargeItem& item) { return &item; });
        FileSearch::sort(sorted, fields[order->column], order->descending);
        return mapped(sorted, [&](const LargeItem* item) { return FileRow{files->of(*item, listed.size())}; });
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
