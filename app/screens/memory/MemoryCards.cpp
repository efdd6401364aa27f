#include "app/screens/memory/MemoryCards.h"

#include "app/components/Bars.h"
#include "app/components/Page.h"
#include "app/screens/memory/VizColor.h"
#include "core/text/Format.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace MemoryCard {

View Stack(std::vector<View> parts) {
    return Card(Column{.spacing = 0, .items = std::move(parts)}, 0);
}

View Header(LiveText title, LiveText subtitle, View below) {
    return Column{.spacing = 2,
                  .items = {Text(std::move(title)).headline(), Text(std::move(subtitle)).caption().secondary(), below}}
        .padding(inset);
}

View EmptyText(Live<bool> isEmpty, const std::string& text) {
    return If(std::move(isEmpty), [=] { return Text(text).secondary().padding(inset); });
}

View Divided(View row, double indent, Live<bool> showsDivider) {
    return Column{.spacing = 0, .items = {row, Divider().padding({.leading = indent}).shown(std::move(showsDivider))}};
}

View Footprint(Live<std::uint64_t> bytes, Live<double> largest, double barWidth, double figureWidth) {
    return Row{.spacing = 12,
               .items = {
                   // Short of room, as beside the sidebar at a large scale, the bar narrows along with the name.
                   SizeBar([=] { return static_cast<double>(bytes()) / largest(); }, VizColor::series, 5)
                       .frame({.minWidth = std::min(barWidth, 32.0), .idealWidth = barWidth, .maxWidth = barWidth}),
                   Text([=] { return Format::memory(bytes()); }).tabular().elide().width(figureWidth, Align::trailing),
               }};
}

View StopAllButton(std::function<const std::vector<BackgroundEntry>&()> entries, Confirm confirm) {
    // "All" of one would read as a slip.
    return Button(
        [=] { return (entries().size() == 1 ? "Stop 1" : "Stop All " + std::to_string(entries().size())) + "…"; },
        [=] { confirm(MemoryAction::StopAll{entries()}); });
}

} // namespace MemoryCard
