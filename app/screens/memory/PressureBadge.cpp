#include "app/screens/memory/PressureBadge.h"

#include "app/screens/memory/VizColor.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;

PressureLook PressureLook::of(MemoryPressure pressure) {
    if (pressure == MemoryPressure::critical) return {"Critical", "xmark.octagon.fill", VizColor::critical};
    if (pressure == MemoryPressure::warning)
        return {"Under pressure", "exclamationmark.triangle.fill", VizColor::warning};
    return {"Healthy", "checkmark.circle.fill", VizColor::good};
}

View PressureBadge(Live<MemoryPressure> pressure) {
    const auto look = [pressure] { return PressureLook::of(pressure()); };
    const Row content{.spacing = 6,
                      .items = {
                          Symbol([=] { return look().symbol; }).color([=] { return look().color; }),
                          Text([=] { return look().title; }).semibold().elide(),
                      }};
    return content.padding(10, 5)
        .background([=] { return look().color.opacity(0.14); }, unlimited)
        .help(Wording::local("Memory pressure, as macOS reports it"));
}
