#include "app/components/Page.h"
#include "app/model/AppModel.h"
#include "app/model/SnapshotNotification.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/MemoryChart.h"
#include "app/screens/memory/PressureBadge.h"
#include "app/screens/memory/VizColor.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

using Hovered = State<std::optional<MemoryChartPoint>>;

View LegendItem(Color color, const char* title) {
    return Row{.spacing = 5, .items = {Rectangle(color, 1.5).size(14, 3), Text(title).caption().secondary()}};
}

/// The range's picker goes below the title where the card hasn't room for both on one line.
View Header(Bound<MemoryRange> range, Live<bool> isRoomy) {
    const Row legend{.spacing = 12,
                     .items = {LegendItem(VizColor::series, "Memory used"), LegendItem(VizColor::series2, "Swap")}};
    const Row title{.items = {Text("Memory used").headline(), legend.padding({.leading = 8})}};
    const auto option = [](const MemoryRangeInfo& info) { return Option<MemoryRange>{info.range, info.title}; };
    const auto picker = [=] {
        return Picker("Range", range, mapped(memoryRanges, option), PickerStyle::segmented).fixedSize();
    };
    return If(
        std::move(isRoomy),
        [=] {
            return Row{.items = {title, Spacer(), picker()}};
        },
        [=] {
            return Column{.items = {title, picker()}};
        });
}

View PressureLabel(MemoryPressure pressure) {
    if (pressure == MemoryPressure::normal) return {};
    const PressureLook look = PressureLook::of(pressure);
    return Label(look.title, "exclamationmark.triangle.fill").color(look.color);
}

/// Describes the point under the pointer, or else the state right now.
View Readout(AppModel* model, State<MemoryRange> range, Hovered hovered) {
    const Memo point([=] {
        return hovered() ? *hovered() : MemoryChartPoint::live(*model->memory.snapshot(), model->memory.consumers());
    });
    const auto time = [=] { return hovered() ? Dates::localText(point->date, infoOf(range()).pointFormat) : "Now"; };
    const auto largest = [=] {
        return (hovered() ? "Using the most then: " : "Using the most now: ") + point->topText();
    };
    const Row values{.spacing = 6,
                     .items = {
                         Text(time).medium().tabular(),
                         Text([=] { return point->valuesText(); }).tabular(),
                         Switch([=] { return point->pressure; }, PressureLabel),
                     }};
    const View second = Text(largest).caption().secondary().elide().shown([=] { return !point->top.empty(); });
    return Column{.spacing = 2, .items = {values.callout(), second}}.fillWidth().height(34, Align::topLeading);
}

View NothingToDraw(AppModel* model, State<MemoryRange> range) {
    const auto title = [=] {
        return range() == MemoryRange::hour ? "Filling in while this app is open" : "No history for this stretch yet";
    };
    const Column content{
        .spacing = 6,
        .align = Align::center,
        .items = {
            Symbol("chart.xyaxis.line", 22).secondary(),
            Text(title).medium(),
            Text(model->canShowStatusItem()
                     ? Wording::local("Memory history is recorded while Sorrelwick is open. Keep it in "
                                      "the menu bar (see Memory limits below) to record around the "
                                      "clock.")
                     : "Memory history is recorded while Sorrelwick is open.")
                .caption()
                .secondary(),
        }};
    return content.textAlign(Align::center).fillWidth(Align::center).height(memoryChartHeight);
}

} // namespace

View MemoryHistoryCard(AppModel* model) {
    const State<MemoryRange> range(MemoryRange::hour);
    const Hovered hovered;
    const Memo data([=] { return MemoryChartData::read(model->memory, range(), model->scheduler().now()); });
    const auto choose = [=](MemoryRange chosen) {
        if (chosen != range()) hovered.set({});
        range.set(chosen);
    };
    const auto chooseByName = [=](const std::string& name) {
        for (const MemoryRangeInfo& info : memoryRanges)
            if (name == info.rawValue) choose(info.range);
    };
    const auto chart = [=] { return MemoryChart(data, hovered); };
    const View summary = Text([=] { return data->summaryLine(); }).caption().secondary().tabular();
    const State<bool> isRoomy(true);
    const Column content{
        .spacing = 10,
        .items = {
            Header({range, choose}, isRoomy),
            Readout(model, range, hovered),
            If([=] { return data->points.size() > 1; }, chart, [=] { return NothingToDraw(model, range); }),
            summary.shown([=] { return data->summary.has_value(); }),
        }};
    return Card(content, 18)
        .onSize([=](Size size) { isRoomy.set(size.width >= MemoryCard::roomyWidth); })
        .keep(std::make_shared<SnapshotObserver>(SnapshotNotification::snapshotMemoryRange, chooseByName));
}
