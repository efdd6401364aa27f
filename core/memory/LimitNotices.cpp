#include "core/memory/LimitNotices.h"

bool LimitNotices::shouldTell(const std::string& key, Kind kind, Seconds now) {
    const auto last = shown.find({key, kind});
    if (last != shown.end() && now - last->second < quiet) return false;
    return pending.emplace(key, kind).second;
}

void LimitNotices::delivered(const std::string& key, Kind kind, Seconds at) {
    pending.erase({key, kind});
    shown[{key, kind}] = at;
}

void LimitNotices::notDelivered(const std::string& key, Kind kind) {
    pending.erase({key, kind});
}

void LimitNotices::forget(const std::string& key) {
    std::erase_if(shown, [&](const auto& entry) { return entry.first.first == key; });
}
