#include "app/model/AppModel.h"

#include "platform/system/Preferences.h"

namespace {

namespace Key {
constexpr std::string_view testMode = "testMode";
constexpr std::string_view dockDisplay = "dock.memory";
constexpr std::string_view keepInMenuBar = "menuBar.enabled";
constexpr std::string_view inactiveDays = "inactiveDays";
constexpr std::string_view preselectRecommended = "preselectRecommended";
constexpr std::string_view excludedPaths = "excludedPaths";
constexpr std::string_view enabledPlaces = "places.enabled";
} // namespace Key

constexpr int defaultInactiveDays = 90;
constexpr std::size_t longestTestLog = 500;

int daysIn(const Value& stored) {
    const auto days = stored.integer();
    return days && std::in_range<int>(*days) ? static_cast<int>(*days) : defaultInactiveDays;
}

std::set<Place> placesIn(const Value& stored) {
    std::set<Place> places;
    if (const auto names = stored.strings()) {
        for (const std::string& name : *names)
            if (const auto place = Places::placeNamed(name)) places.insert(*place);
    } else {
        std::ranges::copy_if(Places::allCases, std::inserter(places, places.end()), Places::onByDefault);
    }
    return places;
}

} // namespace

void AppModel::loadSettings() {
    const Preferences& stored = preferences();
    storedTestMode_ = stored.value(Key::testMode).boolean().value_or(false);
    appearance_ = AppearanceChoices::saved(stored);
    dockDisplay_ =
        dockMemoryDisplay(stored.value(Key::dockDisplay).string().value_or("")).value_or(DockMemoryDisplay::percent);
    keepInMenuBar_ = stored.value(Key::keepInMenuBar).boolean().value_or(false);
    inactiveDays_ = daysIn(stored.value(Key::inactiveDays));
    preselectRecommended_ = stored.value(Key::preselectRecommended).boolean().value_or(true);
    excludedPaths_ = stored.value(Key::excludedPaths).strings().value_or(std::vector<std::string>());
    enabledPlaces_ = placesIn(stored.value(Key::enabledPlaces));
}

void AppModel::setTestMode(bool isOn) {
    // Even an equal value notifies, so that a switch springs back when test mode is forced.
    storedTestMode_.edit() = isOn;
    preferences().set(Key::testMode, isOn);
}

void AppModel::logTest(std::string action, std::string detail, std::optional<std::string> problem) {
    auto& entries = testLog.edit();
    entries.insert(entries.begin(),
                   {Uuid::random(), scheduler().now(), std::move(action), std::move(detail), std::move(problem)});
    if (entries.size() > longestTestLog) entries.resize(longestTestLog);
}

void AppModel::setAppearance(AppearanceChoice choice) {
    appearance_ = choice;
    AppearanceChoices::save(choice, preferences());
    services_.host.applyAppearance(choice);
}

void AppModel::setDockDisplay(DockMemoryDisplay display) {
    dockDisplay_ = display;
    preferences().set(Key::dockDisplay, rawValue(display));
    if (DockTile* tile = services_.monitor.dockTile) tile->update(memory.snapshot(), display);
}

bool AppModel::canShowStatusItem() const {
    return services_.host.canShowStatusItem();
}

void AppModel::setKeepInMenuBar(bool keep) {
    keepInMenuBar_ = keep;
    preferences().set(Key::keepInMenuBar, keep);
    services_.host.updateStatusItem(keep);
}

void AppModel::connectMenuBar(Job openWindow) {
    openMainWindow = std::move(openWindow);
    // As the setting says: a tray that comes later still gets the item.
    services_.host.updateStatusItem(keepInMenuBar_());
}

void AppModel::setInactiveDays(int days) {
    inactiveDays_ = days;
    preferences().set(Key::inactiveDays, days);
    reanalyze(/*reselectProjects=*/true);
}

void AppModel::setPreselectRecommended(bool preselect) {
    preselectRecommended_ = preselect;
    preferences().set(Key::preselectRecommended, preselect);
}

void AppModel::setExcludedPaths(std::vector<std::string> paths) {
    preferences().set(Key::excludedPaths, Value::Array(paths.begin(), paths.end()));
    excludedPaths_ = std::move(paths);
}

void AppModel::setPlace(Place place, bool enabled) {
    std::set<Place>& places = enabledPlaces_.edit();
    if (enabled)
        places.insert(place);
    else
        places.erase(place);

    auto names = mapped(places, [](Place kept) { return Places::rawValue(kept); });
    std::ranges::sort(names);
    preferences().set(Key::enabledPlaces, Value::Array(names.begin(), names.end()));
}
