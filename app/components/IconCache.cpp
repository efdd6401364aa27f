#include "app/components/IconCache.h"

#include "core/scan/PlaceGate.h"
#include "core/text/Home.h"
#include "platform/system/RunningApps.h"
#include "platform/ui/Application.h"

#include <map>

namespace {

constexpr int iconPixels = 96;

using Slot = Observed<ui::Image>;

struct Cache {
    std::map<std::string, std::shared_ptr<Slot>> slots;
    Observed<bool> sampleMode;
};

Cache& shared() {
    static Cache cache;
    return cache;
}

struct Lookup {
    ui::Image image;
    std::string themeName;
};

Lookup lookUp(const std::string& path, const std::string& home) {
    const auto mayRead = [&](const std::string& file) { return PlaceGate::shared().resolve(file, home).isPath(); };
    const auto name = mayRead(path) ? RunningApps::iconName(path) : std::nullopt;
    if (!name) return {};
    if (!name->starts_with('/')) return {.themeName = *name};
    return {.image = mayRead(*name) ? ui::Image::load(*name, iconPixels) : ui::Image()};
}

void load(const std::string& path, const std::weak_ptr<Slot>& slot) {
    runInBackground(
        ui::Application::shared().scheduler(), [path, home = Home::path()] { return lookUp(path, home); },
        [slot](const Lookup& found) {
            if (const auto wanted = slot.lock())
                wanted->set(found.themeName.empty() ? found.image : ui::Image::themeIcon(found.themeName, iconPixels));
        });
}

} // namespace

ui::Image IconCache::icon(const std::string& path) {
    if (!RunningApps::isAppEntry(path) || shared().sampleMode()) return {};
    auto& slot = shared().slots[path];
    if (!slot) load(path, slot = std::make_shared<Slot>());
    return slot->get();
}

void IconCache::reset(bool sampleMode) {
    shared().slots.clear();
    shared().sampleMode.edit() = sampleMode;
}
