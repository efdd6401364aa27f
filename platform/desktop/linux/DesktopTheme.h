#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Whether the desktop's own theme is dark, where no settings portal says so: the X settings manager's theme name
/// (as Xfce, MATE and Cinnamon set it), else GTK's settings file.
namespace DesktopTheme {

/// A theme named for being dark ("Adwaita-dark", "Greybird-Dark") is dark; any other name is light.
bool isDarkName(std::string_view themeName);

/// The string setting of that name in the bytes of an `_XSETTINGS_SETTINGS` property; none when it has none or the
/// bytes don't read as that property.
std::optional<std::string> xsettingsString(std::string_view property, std::string_view name);

/// Whether the `[Settings]` of GTK's settings.ini ask for dark: by `gtk-application-prefer-dark-theme`, else by the
/// theme's name. None when it names no theme and prefers no dark.
std::optional<bool> gtkSettingsPreferDark(std::string_view settingsIni);

/// Reads the X settings manager's theme on the application's X connection, and again whenever the manager changes
/// it, without a timer: none while there is no manager or no theme name. Without X, it tells nothing.
class XSettingsWatch {
public:
    explicit XSettingsWatch(std::function<void(std::optional<bool> dark)> handler);
    ~XSettingsWatch();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace DesktopTheme
