#pragma once

#include <array>
#include <string>

class Preferences;

enum class AppearanceChoice { system, light, dark };

namespace AppearanceChoices {

inline constexpr std::array allCases = {AppearanceChoice::system, AppearanceChoice::light, AppearanceChoice::dark};

/// The stored form, which is the enumerator's name.
std::string id(AppearanceChoice choice);

/// The stored choice; `system` when there is none or it is not understood.
AppearanceChoice saved(const Preferences& preferences);
void save(AppearanceChoice choice, Preferences& preferences);

} // namespace AppearanceChoices
