#include "platform/desktop/Desktop.h"

#include "platform/desktop/linux/AutostartEntry.h"
#include "platform/desktop/linux/BusNotifications.h"
#include "platform/desktop/linux/DesktopTheme.h"
#include "platform/desktop/linux/DesktopWorkspace.h"
#include "platform/desktop/linux/SystemTray.h"
#include "platform/system/Files.h"
#include "platform/system/Processes.h"
#include "platform/system/UserFolders.h"

#include <QDBusVariant>

#include <unistd.h>

namespace {

constexpr Bus::Service settingsPortal{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.Settings"};
constexpr Bus::Service loginManager{"org.freedesktop.login1", "/org/freedesktop/login1",
                                    "org.freedesktop.login1.Manager"};

std::optional<bool> prefersDark(QVariant scheme) {
    constexpr unsigned dark = 1, light = 2;
    // The portal wraps the number once in a signal and twice in a reply.
    while (scheme.metaType() == QMetaType::fromType<QDBusVariant>())
        scheme = scheme.value<QDBusVariant>().variant();
    if (scheme.toUInt() != dark && scheme.toUInt() != light) return std::nullopt;
    return scheme.toUInt() == dark;
}

/// GTK's own settings, which desktops without a settings manager write for their GTK programs.
std::optional<bool> gtkSettingsPreferDark() {
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        const auto ini = Files::read(UserFolders::configuration() + "/" + version + "/settings.ini", 1 << 16);
        if (!ini) continue;
        if (const auto dark = DesktopTheme::gtkSettingsPreferDark(*ini)) return dark;
    }
    return std::nullopt;
}

/// The portal's colour scheme where it states one, else the X settings manager's theme, else GTK's settings file.
struct ColorScheme {
    std::function<void(std::optional<bool>)> handler;
    std::optional<bool> portal;
    std::optional<bool> xsettings;
    std::optional<bool> gtk = gtkSettingsPreferDark();
    std::optional<std::optional<bool>> told;
    /// Until the portal has answered or failed to, what the others say might flash by.
    bool portalAnswered = false;

    void tell() {
        if (!portalAnswered) return;
        const std::optional<bool> dark = portal ? portal : xsettings ? xsettings : gtk;
        if (told == dark) return;
        told = dark;
        handler(dark);
    }
};

} // namespace

struct Desktop::Parts {
    explicit Parts(Scheduler& scheduler)
        : session(scheduler, Bus::Kind::session), system(scheduler, Bus::Kind::system) {}

    /// Without this the computer may be asleep before we hear that it is going to.
    void delaySleep() {
        system.call(loginManager, "Inhibit", {"sleep", applicationName, "Saving the memory history", "delay"},
                    [this](const QDBusMessage& answer) { sleepDelay = answer.arguments().value(0); });
    }

    Bus session;
    Bus system;
    DesktopWorkspace workspace{session};
    BusNotifications notifications{session};
    AutostartEntry loginItem{Processes::executablePath(::getpid())};
    SystemTray tray;
    QVariant sleepDelay; ///< A descriptor; sleep goes ahead when it is closed.
    std::shared_ptr<ColorScheme> colorScheme;
    std::optional<DesktopTheme::XSettingsWatch> themeWatch;
};

Desktop::Desktop(Scheduler& scheduler) : parts_(std::make_unique<Parts>(scheduler)) {}

Desktop::~Desktop() = default;

Workspace& Desktop::workspace() {
    return parts_->workspace;
}

NotificationCenter& Desktop::notifications() {
    return parts_->notifications;
}

LoginItem& Desktop::loginItem() {
    return parts_->loginItem;
}

Tray& Desktop::tray() {
    return parts_->tray;
}

void Desktop::watchColorScheme(std::function<void(std::optional<bool>)> handler) {
    auto scheme = parts_->colorScheme = std::make_shared<ColorScheme>(ColorScheme{.handler = std::move(handler)});
    parts_->themeWatch.emplace([scheme](std::optional<bool> dark) {
        scheme->xsettings = dark;
        scheme->tell();
    });
    const auto fromPortal = [scheme](const QVariant& value) {
        scheme->portalAnswered = true;
        scheme->portal = prefersDark(value);
        scheme->tell();
    };
    const QVariantList setting{"org.freedesktop.appearance", "color-scheme"};
    parts_->session.subscribe(settingsPortal, "SettingChanged", [=](const QDBusMessage& signal) {
        if (signal.arguments().mid(0, 2) == setting) fromPortal(signal.arguments().value(2));
    });
    parts_->session.call(settingsPortal, "Read", setting, [=](const QDBusMessage& answer) {
        scheme->portalAnswered = true;
        if (Bus::succeeded(answer)) return fromPortal(answer.arguments().value(0));
        scheme->tell();
    });
}

void Desktop::watchSleep(Job handler) {
    parts_->system.subscribe(loginManager, "PrepareForSleep", [this, handler](const QDBusMessage& signal) {
        const bool hasWoken = !signal.arguments().value(0).toBool();
        if (hasWoken) return parts_->delaySleep();
        handler();
        parts_->sleepDelay.clear();
    });
    parts_->delaySleep();
}
