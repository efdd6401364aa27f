#include "platform/desktop/Desktop.h"

#include "platform/desktop/linux/AutostartEntry.h"
#include "platform/desktop/linux/BusNotifications.h"
#include "platform/desktop/linux/DesktopWorkspace.h"
#include "platform/desktop/linux/SystemTray.h"
#include "platform/system/Processes.h"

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
    const QVariantList setting{"org.freedesktop.appearance", "color-scheme"};
    parts_->session.subscribe(settingsPortal, "SettingChanged", [=](const QDBusMessage& signal) {
        if (signal.arguments().mid(0, 2) == setting) handler(prefersDark(signal.arguments().value(2)));
    });
    parts_->session.call(settingsPortal, "Read", setting, [=](const QDBusMessage& answer) {
        if (Bus::succeeded(answer)) handler(prefersDark(answer.arguments().value(0)));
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
