#include "app/shell/ScanningView.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

constexpr double entryHeight = 25;
constexpr int mostEntries = 8;

std::string headingOf(const AppModel& model) {
    return model.scanningTarget() ? "Scanning " + model.scanningTarget()->name : "Loading sample data";
}

std::string clockText(Seconds elapsed) {
    const auto seconds = static_cast<std::int64_t>(elapsed);
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

View Ring(AppModel* model) {
    const auto fraction = [=] { return model->progress->fraction(); };
    const auto percent = [=] { return fmt::format("{}%", static_cast<int>(fraction().value_or(0) * 100)); };
    return ProgressRing(fraction, 104, 9)
        .accessibleName("Scan progress")
        .overlay(If([=] { return fraction().has_value(); },
                    [=] { return Text(percent).font(Fonts::title).semibold().tabular(); },
                    [] { return Symbol("magnifyingglass", 26).secondary(); }));
}

View Counter(const std::string& title, LiveText figure) {
    return Column{.spacing = 2,
                  .align = Align::center,
                  .items =
                      {
                          Text(std::move(figure)).font(Fonts::title2).semibold().tabular().elide(),
                          Text(title).caption().secondary(),
                      }}
        .fillWidth(Align::center);
}

View Counters(AppModel* model) {
    return Grid{.columns = 5,
                .spacing = 4,
                .items = {
                    Counter("Found", [=] { return Format::bytes(model->progress->bytes); }),
                    Counter("Items", [=] { return Format::count(model->progress->items); }),
                    Counter("Folders", [=] { return Format::count(model->progress->folders); }),
                    Counter("Unreadable", [=] { return Format::count(model->progress->unreadableFolders); }),
                    Counter("Time", [=] { return clockText(model->progress->elapsed); }),
                }};
}

View LargestEntries(AppModel* model) {
    const auto entries = [=] { return model->progress->topLevel; };
    const auto row = [=](Item<TopLevelEntry> entry) {
        const auto share = [=] {
            const auto& all = model->progress->topLevel;
            return all.empty() || all.front().bytes < 1 ? 0 : double(entry->bytes) / double(all.front().bytes);
        };
        return Row{
            .spacing = 12,
            .items =
                {
                    Text([=] { return entry->name; }).elide(Middle).width(190, Align::leading),
                    SizeBar(share),
                    Text([=] { return Format::bytes(entry->bytes); }).tabular().secondary().width(76, Align::trailing),
                }}
            .height(entryHeight);
    };
    // Room for all of them from the start, so that Cancel stays under the pointer.
    return Column{.spacing = 6,
                  .items = {
                      Text("Largest so far").headline(),
                      Column{.spacing = 0, .items = {ForEach({entries, &TopLevelEntry::id, row})}}.height(
                          mostEntries * entryHeight, Align::top),
                  }};
}

} // namespace

View ScanningView(AppModel* model) {
    const Column page{
        .spacing = 20,
        .align = Align::center,
        .items = {
            Ring(model),
            Column{.spacing = 6,
                   .align = Align::center,
                   .items =
                       {
                           Text([=] { return headingOf(*model); }).font(Fonts::title).bold().elide(Middle),
                           Text([=] { return Format::path(model->progress->currentPath); })
                               .callout()
                               .secondary()
                               .elide(Middle)
                               .height(16),
                       }},
            If([=] { return !model->loadingSample(); },
               [=] {
                   return Card(Column{.spacing = 14, .items = {Counters(model), Divider(), LargestEntries(model)}});
               }),
            Button(Text("Cancel").minWidth(72), [=] { model->cancelScan(); }).large().cancelAction(),
        }};
    return page.width(620).fill();
}
