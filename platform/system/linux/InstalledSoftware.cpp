#include "platform/system/InstalledSoftware.h"

namespace InstalledSoftware {

std::span<const std::string_view> markerFiles() {
    static constexpr std::string_view names[] = {"resources.pak", "product-info.json"};
    return names;
}

std::span<const std::string_view> homeFolders() {
    static constexpr std::string_view names[] = {"snap"};
    return names;
}

} // namespace InstalledSoftware
