#include "core/cleanup/FinderICloudSetting.h"

FinderICloudSetting& FinderICloudSetting::shared() {
    // Never destroyed: background work may still be asking while the application quits.
    static auto* const setting = new FinderICloudSetting(2, reader("com.apple.finder"));
    return *setting;
}

FinderICloudSetting::Reader FinderICloudSetting::reader(std::string) {
    return [] { return std::vector<std::string>(); };
}

std::vector<std::string> FinderICloudSetting::folders() {
    const std::lock_guard guard(lock);
    const Date now = clock();
    if (!last || now < last->date || now - last->date >= maxAge) last = Reading{read(), now};
    return last->folders;
}
