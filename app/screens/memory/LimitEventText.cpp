#include "app/screens/memory/LimitEventText.h"

#include "app/model/AppModel.h"
#include "core/text/Format.h"
#include "platform/ui/Ui.h"

#include <fmt/format.h>

using namespace ui;

namespace {

std::string describe(const MemoryMonitor::LimitEvent& event) {
    return fmt::format("{}  {} at {} (limit {}): {}", Format::time(event.date), event.name,
                       Format::memory(event.footprint), Format::memory(event.limit), event.outcome);
}

} // namespace

View LimitEventText(AppModel* model, Live<MemoryMonitor::LimitEvent> event) {
    const auto open = [=] {
        if (const auto path = event().openPath) model->memory.openApp(*path, event().id);
    };
    return Row{.spacing = 6,
               .align = Align::baseline,
               .items = {
                   Text([=] { return describe(event()); }).caption().secondary(),
                   If([=] { return event().openPath.has_value(); }, [=] { return Button("Open", open).small(); }),
               }};
}
