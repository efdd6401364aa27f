#pragma once

#include "platform/ui/Image.h"

#include <string_view>

namespace ui {

/// An SVG document drawn on a transparent square of that many pixels. Empty when the text is no such document.
Image renderSvg(std::string_view document, int pixels);

} // namespace ui
