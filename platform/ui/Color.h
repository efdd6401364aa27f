#pragma once

#include <cstdint>

namespace ui {

/// A colour with a light and a dark form. The form is chosen when painting, so the appearance changes at once.
struct Color {
    std::uint32_t light = 0; ///< 0xRRGGBB
    std::uint32_t dark = 0;
    double alpha = 0;

    static constexpr Color rgb(std::uint32_t both) { return {both, both, 1}; }
    static constexpr Color rgb(std::uint32_t light, std::uint32_t dark) { return {light, dark, 1}; }
    /// Hue, saturation and brightness, each from 0 to 1.
    static Color hsb(double hue, double saturation, double brightness);

    constexpr Color opacity(double factor) const { return {light, dark, alpha * factor}; }
    bool operator==(const Color&) const = default;
};

namespace Colors {
inline constexpr Color clear{};
inline constexpr Color white = Color::rgb(0xFFFFFF);
inline constexpr Color black = Color::rgb(0x000000);
inline constexpr Color window = Color::rgb(0xF5F5F7, 0x1E1E20);
inline constexpr Color bar = Color::rgb(0xECECEF, 0x29292C);     ///< Sidebar and bars.
inline constexpr Color control = Color::rgb(0xFFFFFF, 0x2A2A2D); ///< Cards and controls.
inline constexpr Color raised = Color::rgb(0xFFFFFF, 0x343438);  ///< Menus, popovers and floating panels.
inline constexpr Color primary = Color::rgb(0x1D1D1F, 0xF2F2F4);
inline constexpr Color secondary = Color::rgb(0x66666B, 0xA2A2A8);
inline constexpr Color tertiary = Color::rgb(0x8E8E93, 0x808086);
inline constexpr Color separator = primary.opacity(0.1);
inline constexpr Color accent = Color::rgb(0x0A6FE0, 0x3B8FF5);
inline constexpr Color green = Color::rgb(0x1F8A3B, 0x3FC863);
inline constexpr Color orange = Color::rgb(0xB85F00, 0xFFA229);
inline constexpr Color red = Color::rgb(0xD12F26, 0xFF6259);
inline constexpr Color purple = Color::rgb(0x8944AB, 0xC77DF2);
inline constexpr Color gray = Color::rgb(0x8E8E93);
} // namespace Colors

} // namespace ui
