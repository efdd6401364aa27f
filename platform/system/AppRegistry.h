#pragma once

#include "platform/base/Date.h"

#include <optional>
#include <string>
#include <string_view>

/// What the system knows about installed apps. Each function answers none where it knows nothing.
namespace AppRegistry {

/// The file or folder that stands for the app with this bundle identifier, whatever its letter case.
std::optional<std::string> pathOfApp(std::string_view bundleID);

/// When the app was last opened.
std::optional<Date> lastUsed(const std::string& bundlePath);

/// A text among another app's preferences.
std::optional<std::string> preference(std::string_view domain, std::string_view key);

/// Whether a switch among another app's preferences is on.
bool isPreferenceOn(std::string_view domain, std::string_view key);

} // namespace AppRegistry
