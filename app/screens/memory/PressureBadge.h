#pragma once

#include "platform/system/SystemMemory.h"
#include "platform/ui/View.h"

/// How a memory pressure is shown.
struct PressureLook {
    const char* title;
    const char* symbol;
    ui::Color color;

    static PressureLook of(MemoryPressure pressure);
};

/// "Healthy", "Under pressure" or "Critical" on a capsule of that colour.
ui::View PressureBadge(ui::Live<MemoryPressure> pressure);
