#pragma once

#include "platform/ui/Color.h"

#include <array>
#include <cstddef>

/// The colours that the disk screens share.
namespace Theme {

struct Hue {
    double hue;
    double saturation;
    double brightness;
};

/// The base colours of the chart.
inline constexpr std::array<Hue, 10> paletteHues = {{
    {0.60, 0.74, 0.96}, // blue
    {0.48, 0.77, 0.70}, // teal
    {0.09, 0.84, 0.98}, // orange
    {0.73, 0.53, 0.94}, // purple
    {0.94, 0.65, 0.92}, // pink
    {0.55, 0.66, 0.97}, // sky
    {0.14, 0.81, 0.96}, // yellow
    {0.65, 0.56, 0.95}, // indigo
    {0.34, 0.54, 0.78}, // green
    {0.02, 0.67, 0.92}, // red
}};

/// The palette's colour at an index; it starts over after the last.
inline ui::Color paletteColor(std::size_t index) {
    const Hue& base = paletteHues[index % paletteHues.size()];
    return ui::Color::hsb(base.hue, base.saturation, base.brightness);
}

inline constexpr ui::Color hiddenSpace = ui::Color::rgb(0x8E8E93);
inline constexpr ui::Color unscannedSpace = ui::Color::rgb(0xB9A58A);
inline constexpr ui::Color folder = ui::Color::rgb(0x5AA9EE);

} // namespace Theme
