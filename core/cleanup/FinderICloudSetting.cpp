#include "core/cleanup/FinderICloudSetting.h"

#include "platform/system/AppRegistry.h"

namespace {

struct SyncedFolder {
    const char* key;
    const char* name;
};

constexpr SyncedFolder syncedFolders[] = {
    {"FXICloudDriveDesktop", "Desktop"},
    {"FXICloudDriveDocuments", "Documents"},
};

} // namespace

FinderICloudSetting& FinderICloudSetting::shared() {
    // Never destroyed: background work may still be asking while the application quits.
    static auto* const setting = new FinderICloudSetting(2, reader("com.apple.finder"));
    return *setting;
}

FinderICloudSetting::Reader FinderICloudSetting::reader(std::string domain) {
    return [domain = std::move(domain)] {
        std::vector<std::string> names;
        for (const auto& [key, name] : syncedFolders) {
            if (AppRegistry::isPreferenceOn(domain, key)) names.emplace_back(name);
        }
        return names;
    };
}

std::vector<std::string> FinderICloudSetting::folders() {
    const std::lock_guard guard(lock_);
    const Date now = clock_();
    if (!last_ || now < last_->date || now - last_->date >= maxAge_) last_ = Reading{read_(), now};
    return last_->folders;
}
