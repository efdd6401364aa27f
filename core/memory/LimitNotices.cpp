#include "core/memory/LimitNotices.h"

bool LimitNotices::shouldTell(const std::string& key, Kind kind, Seconds now) {
    const auto last = shown_.find({key, kind});
    if (last != shown_.end() && now - last->second < quiet) return false;
    return pending_.emplace(key, kind).second;
}

void LimitNotices::delivered(const std::string& key, Kind kind, Seconds at) {
    pending_.erase({key, kind});
    shown_[{key, kind}] = at;
}

void LimitNotices::notDelivered(const std::string& key, Kind kind) {
    pending_.erase({key, kind});
}

void LimitNotices::forget(const std::string& key) {
    std::erase_if(shown_, [&](const auto& entry) { return entry.first.first == key; });
}
