#include "core/analysis/InfoPlist.h"

#include "platform/base/PropertyList.h"
#include "platform/system/Files.h"

std::optional<Value> readInfoPlist(const std::string& folder) {
    // A device backup's holds the icon of every app on the device.
    constexpr std::size_t largest = 64'000'000;

    const auto bytes = Files::read(folder + "/Info.plist", largest);
    std::optional<Value> plist = bytes ? PropertyList::parse(*bytes) : std::nullopt;
    if (plist && !plist->object()) plist.reset();
    return plist;
}
