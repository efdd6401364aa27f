#pragma once

#include <compare>

namespace ui {

enum class Weight { inherited = 0, regular = 400, medium = 500, semibold = 600, bold = 700 };

/// A text style. What it leaves unset comes from the enclosing views.
struct Font {
    double size = 0;
    Weight weight = Weight::inherited;
    bool tabular = false; ///< Figures of equal width.
    bool monospaced = false;

    auto operator<=>(const Font&) const = default;
};

namespace Fonts {
inline constexpr Font largeTitle{26, Weight::bold};
inline constexpr Font title{22};
inline constexpr Font title2{17};
inline constexpr Font title3{15};
inline constexpr Font headline{13, Weight::semibold};
inline constexpr Font body{13};
inline constexpr Font callout{12};
inline constexpr Font caption{11};
inline constexpr Font caption2{10};
} // namespace Fonts

/// Where a text that is too long loses characters.
enum Elide { Tail, Middle };

} // namespace ui
