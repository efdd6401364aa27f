#pragma once

#include "platform/base/Date.h"

#include <optional>
#include <string>
#include <string_view>

/// What the system knows about installed apps. Each function answers none where it knows nothing.
namespace AppRegistry {

/// While one lives, what is asked on its thread is answered from one reading of the installed apps, as an analysis
/// that asks about every folder of app data needs; without one, each question reads them as they are now.
class OneReading {
public:
    OneReading();
    ~OneReading();
    OneReading(const OneReading&) = delete;
    OneReading& operator=(const OneReading&) = delete;

private:
    bool isOutermost_ = false;
};

/// The file or folder that stands for the app with this bundle identifier, whatever its letter case.
std::optional<std::string> pathOfApp(std::string_view bundleID);

/// An installed app that a folder of data may be named after.
struct NamedApp {
    /// The file or folder that stands for it.
    std::string path;
    /// As the user knows it.
    std::string name;
    std::string identifier;
};

/// The app whose own identifier, program or window class is `name`, whatever its letter case; none where the system
/// ties no names to apps.
std::optional<NamedApp> appNamed(std::string_view name);

/// When the app was last opened.
std::optional<Date> lastUsed(const std::string& bundlePath);

/// A text among another app's preferences.
std::optional<std::string> preference(std::string_view domain, std::string_view key);

/// Whether a switch among another app's preferences is on.
bool isPreferenceOn(std::string_view domain, std::string_view key);

} // namespace AppRegistry
