#include "app/shell/MenuBarView.h"

#include "app/model/AppModel.h"
#include "app/screens/memory/LimitEventText.h"
#include "app/screens/memory/PressureBadge.h"
#include "app/screens/memory/VizColor.h"
#include "core/text/Format.h"
#include "platform/base/Strings.h"
#include "platform/ui/Ui.h"

#include <fmt/format.h>

using namespace ui;

namespace {

using LimitEvent = MemoryMonitor::LimitEvent;

constexpr std::ptrdiff_t shownEvents = 3;

std::string unneededText(const std::vector<BackgroundEntry>& background) {
    int count = 0;
    std::uint64_t footprint = 0;
    for (const BackgroundEntry& entry : background) {
        if (!entry.probablyUnneeded()) continue;
        ++count;
        footprint += entry.consumer.footprint;
    }
    if (count == 0) return {};
    return fmt::format("{} background {} probably not needed — {}", count, count == 1 ? "program" : "programs",
                       Format::memory(footprint));
}

View UsedMemory(const MemoryMonitor* memory) {
    const auto used = [=] {
        return Format::memory(memory->snapshot()->used()) + " of " + Format::memory(memory->snapshot()->total);
    };
    return Row{.items = {Text(used).headline(), Spacer(), PressureBadge([=] { return memory->snapshot()->pressure; })}};
}

View NewestEvents(AppModel* model) {
    const auto newest = [=] {
        const auto& events = model->memory.limitEvents();
        return std::vector(events.begin(), events.begin() + std::min(std::ssize(events), shownEvents));
    };
    return ForEach({newest, &LimitEvent::id, [=](Item<LimitEvent> event) { return LimitEventText(model, event); }});
}

} // namespace

std::string overLimitText(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    if (names.size() == 1) return names.front() + " is over its memory limit";
    return "Over their memory limits: " + Strings::joined(names, ", ");
}

View MenuBarView(AppModel* model, Action openMemory, Action quit) {
    MemoryMonitor* memory = &model->memory;
    const Memo overLimit([=] { return overLimitText(memory->namesOverLimit()); });
    const Memo unneeded([=] { return unneededText(memory->background()); });
    const auto warning = [=] {
        return Label(overLimit, "exclamationmark.triangle.fill").callout().color(VizColor::serious);
    };
    return Column{.spacing = 10,
                  .items =
                      {
                          If([=] { return memory->snapshot().has_value(); }, [=] { return UsedMemory(memory); }),
                          If([=] { return !overLimit->empty(); }, warning),
                          If([=] { return !unneeded->empty(); }, [=] { return Text(unneeded).callout(); }),
                          NewestEvents(model),
                          Divider(),
                          Button("Open Memory", openMemory),
                          Button("Quit Sorrelwick", quit),
                      }}
        .padding(14)
        .width(320, Align::leading)
        .onAppear([=] { memory->sample(/*refreshItems=*/false); });
}
