#pragma once

#include "platform/system/SystemMemory.h"
#include "platform/ui/Canvas.h"

/// The application's icon with a badge across its lower part: a text over a bar in the colour of the pressure.
struct DockTileView {
    double fraction = 0; ///< Of the memory that is used, from 0 to 1.
    MemoryPressure pressure = MemoryPressure::normal;
    std::string text;

    void draw(ui::Painter& painter, ui::Size size) const;
    /// The tile as a square of that many pixels.
    ui::Image image(int pixels) const;
};
