#include "app/screens/disk/LargeFilesView.h"

#include "app/components/Components.h"
#include "app/components/HeaderFigure.h"
#include "app/model/AppModel.h"
#include "app/screens/disk/FileSearch.h"
#include "app/screens/disk/FileTable.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

constexpr std::int64_t megabyte = 1'000'000;

using Query = State<LargeFileQuery>;
/// None until the first search has ended.
using Found = State<std::optional<std::vector<LargeItem>>>;

LargeFileQuery firstQuery(AppModel* model, std::optional<FileKind> fixedKind) {
    if (fixedKind) return {.minimumBytes = megabyte, .kind = *fixedKind};
    const LargeFileQuery query = model->largeFilesPreset->value_or(LargeFileQuery());
    model->largeFilesPreset = std::nullopt;
    return query;
}

template <class T>
View QueryPicker(const char* name, const Query& query, T LargeFileQuery::*field, std::vector<Option<T>> options,
                 PickerStyle style = PickerStyle::popUp) {
    const auto choose = [=](T value) { query.update([&](LargeFileQuery& changed) { changed.*field = value; }); };
    return Picker<T>(name, {[=] { return query().*field; }, choose}, std::move(options), style).fixedSize();
}

View Pickers(const Query& query, bool offersKind) {
    const std::vector<Option<std::int64_t>> sizes = {
        {0, "Any size"},
        {megabyte, "Over 1 MB"},
        {10 * megabyte, "Over 10 MB"},
        {50 * megabyte, "Over 50 MB"},
        {100 * megabyte, "Over 100 MB"},
        {500 * megabyte, "Over 500 MB"},
        {1000 * megabyte, "Over 1 GB"},
        {5000 * megabyte, "Over 5 GB"},
    };
    const std::vector<Option<int>> ages = {
        {0, "Any age"},
        {30, "Unchanged for 1 month"},
        {90, "Unchanged for 3 months"},
        {180, "Unchanged for 6 months"},
        {365, "Unchanged for 1 year"},
        {730, "Unchanged for 2 years"},
    };
    const auto titled = []<class T>(T value) { return Option<T>{value, std::string(title(value))}; };
    return Row{.items = {
                   QueryPicker("Minimum size", query, &LargeFileQuery::minimumBytes, sizes),
                   QueryPicker("Age", query, &LargeFileQuery::unchangedForDays, ages),
                   offersKind ? QueryPicker("Kind of file", query, &LargeFileQuery::kind, mapped(allFileKinds, titled))
                              : View(),
                   Spacer(),
                   QueryPicker("Where to look", query, &LargeFileQuery::scope,
                               mapped(LargeFileQuery::allScopes, titled), PickerStyle::segmented),
               }};
}

View Header(AppModel* model, const std::string& title, std::optional<FileKind> fixedKind) {
    if (!fixedKind) return PageHeader(title, "The biggest files, and those that haven't changed in a long time.");
    const Memo total([=] {
        const TypeTotal* found = lookUp(model->result()->typeTotals, *fixedKind);
        return found ? *found : TypeTotal();
    });
    return PageHeader(title, "The biggest of their kind. Tick the ones you no longer need.",
                      HeaderFigure([=] { return Format::bytes(total->bytes); },
                                   [=] { return Format::items(total->count) + " among your files"; }));
}

View NoMatches(Screen screen, const Query& query, const State<std::string>& filter) {
    const auto advice = [=] {
        if (!searchWords(filter()).empty()) return "Try other words, or a smaller size.";
        if (query->scope == LargeFileQuery::Scope::home)
            return "Try a smaller size or any age, or look on the whole disk.";
        return "Try a smaller size or any age.";
    };
    return EmptyState(Screens::symbol(screen), "No matching files", advice);
}

} // namespace

View LargeFilesView(AppModel* model, std::optional<FileKind> fixedKind) {
    const Screen screen = Screens::forKind(fixedKind.value_or(FileKind::all)).value_or(Screen::largeFiles);
    const Query query(firstQuery(model, fixedKind));
    const State<std::string> filter;
    const Found found;

    const auto wanted = [=] { return std::tuple(model->result()->tree, query(), searchWords(filter())); };
    const auto search = [=] {
        return [inputs = wanted(), now = model->scheduler().now()](std::stop_token stop) {
            const auto& [tree, criteria, words] = inputs;
            return FileSearch::find(*tree, criteria, words, now, std::move(stop));
        };
    };
    const auto summary = [=] { return found() ? FileSearch::summary(*found(), query->limit) : "Searching…"; };
    const Overlay table{
        .items = {
            FileTable(
                model, [=] { return found->value_or(std::vector<LargeItem>()); }, !fixedKind, Screens::title(screen)),
            If([=] { return found() && found()->empty(); }, [=] { return NoMatches(screen, query, filter); }),
        }};
    const Column page{.spacing = 12,
                      .items = {
                          Header(model, Screens::title(screen), fixedKind).padding({.bottom = 4}),
                          Pickers(query, !fixedKind),
                          Row{.items = {SearchField("Filter by name or folder", filter), Spacer(),
                                        Text(summary).secondary().tabular().fixedSize()}},
                          Card(table.fillAvailableSpace(), 0, /*fillHeight=*/true),
                      }};
    return Column{.spacing = 0, .items = {pageStyle(page).fillAvailableSpace(), CleanupBar(model)}}.task(
        wanted, search, [=](std::vector<LargeItem> items) { found.set(std::move(items)); });
}
