#pragma once

#include "platform/ui/Color.h"

/// The colours of everything that shows memory.
namespace VizColor {

inline constexpr ui::Color series = ui::Color::rgb(0x2A78D6, 0x3987E5);  ///< Memory in use.
inline constexpr ui::Color series2 = ui::Color::rgb(0xEB6834, 0xD95926); ///< Swap.
inline constexpr ui::Color grid = ui::Color::rgb(0xE1E0D9, 0x2C2C2A);

inline constexpr ui::Color good = ui::Color::rgb(0x0CA30C);
inline constexpr ui::Color warning = ui::Color::rgb(0xFAB219);
inline constexpr ui::Color serious = ui::Color::rgb(0xEC835A);
inline constexpr ui::Color critical = ui::Color::rgb(0xD03B3B);

} // namespace VizColor
