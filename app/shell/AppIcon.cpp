#include "app/shell/AppIcon.h"

#include "platform/ui/Svg.h"

#include <map>
#include <mutex>

// The icon is drawn again for every change of the memory badge, so each size is rendered only once.
ui::Image appIcon(int pixels) {
    constexpr std::string_view document =
#include "AppIcon.inc"
        ;
    static std::mutex mutex;
    static std::map<int, ui::Image> rendered;
    const std::lock_guard lock(mutex);
    auto [found, isNew] = rendered.try_emplace(pixels);
    if (isNew) found->second = ui::renderSvg(document, pixels);
    return found->second;
}
