#include "app/model/AppearanceChoice.h"

#include "platform/system/Preferences.h"

namespace AppearanceChoices {

constexpr std::string_view key = "appearance";

std::string id(AppearanceChoice choice) {
    constexpr const char* ids[] = {"system", "light", "dark"};
    return ids[static_cast<std::size_t>(choice)];
}

AppearanceChoice saved(const Preferences& preferences) {
    for (const AppearanceChoice choice : allCases)
        if (preferences.value(key).string() == id(choice)) return choice;
    return AppearanceChoice::system;
}

void save(AppearanceChoice choice, Preferences& preferences) {
    preferences.set(key, id(choice));
}

} // namespace AppearanceChoices
