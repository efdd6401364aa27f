#include "app/shell/AppIcon.h"

#include "platform/ui/Svg.h"

ui::Image appIcon(int pixels) {
    constexpr std::string_view document =
#include "AppIcon.inc"
        ;
    return ui::renderSvg(document, pixels);
}
