#include "platform/desktop/linux/BusNotifications.h"

#include "platform/desktop/Desktop.h"

namespace {

constexpr Bus::Service service{"org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications"};

/// The action that stands for a click on the notification itself.
constexpr const char* clickAction = "default";
constexpr int usualTimeout = -1;

/// Only these three: not every service knows the other entities.
QString escaped(QString text) {
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

/// Whether an entry of the shown notifications is the one that a signal is about.
auto isSubjectOf(const QDBusMessage& signal) {
    return [number = signal.arguments().value(0).toUInt()](const auto& shown) { return shown.second == number; };
}

} // namespace

void BusNotifications::readPermission(std::function<void(Permission)> done) {
    // A real call, since it also starts a service that is only started on demand.
    bus_.call(service, "GetCapabilities", {}, [done](const QDBusMessage& answer) {
        done(Bus::succeeded(answer) ? Permission::allowed : Permission::noService);
    });
}

void BusNotifications::post(const Notification& notification, std::function<void(Delivery)> done) {
    if (!std::exchange(isListening_, true)) listen();
    queue_.push_back({notification, std::move(done)});
    if (queue_.size() == 1) sendNext();
}

void BusNotifications::listen() {
    bus_.subscribe(service, "ActionInvoked", [this](const QDBusMessage& signal) {
        if (onClick_ && std::ranges::any_of(shown_, isSubjectOf(signal))) onClick_();
    });
    bus_.subscribe(service, "NotificationClosed",
                   [this](const QDBusMessage& signal) { std::erase_if(shown_, isSubjectOf(signal)); });
    // A new service gives the same numbers to other programs' notifications.
    bus_.watchOwner(service, [this] { shown_.clear(); });
}

void BusNotifications::sendNext() {
    bus_.call(service, "GetCapabilities", {}, [this](const QDBusMessage& answer) {
        if (!Bus::succeeded(answer)) return finish(Delivery::noService);
        send(queue_.front().notification, answer.arguments().value(0).toStringList().contains("body-markup"));
    });
}

void BusNotifications::send(const Notification& notification, bool readsMarkup) {
    const auto earlier = shown_.find(notification.id);
    const QString body = QString::fromStdString(notification.body);
    const QVariantList arguments{
        Desktop::applicationName,
        earlier == shown_.end() ? 0U : earlier->second,
        Desktop::applicationID,
        QString::fromStdString(notification.title),
        readsMarkup ? escaped(body) : body,
        QStringList{clickAction, "Open Memory"},
        QVariantMap{{"desktop-entry", Desktop::applicationID}, {"sound-name", "message-new-instant"}},
        usualTimeout,
    };
    bus_.call(service, "Notify", arguments, [this, id = notification.id](const QDBusMessage& answer) {
        if (!Bus::succeeded(answer)) return finish(Delivery::failed);
        shown_[id] = answer.arguments().value(0).toUInt();
        finish(Delivery::delivered);
    });
}

void BusNotifications::finish(Delivery delivery) {
    const auto done = std::move(queue_.front().done);
    queue_.pop_front();
    const bool hasNext = !queue_.empty();
    done(delivery);
    if (hasNext) sendNext();
}
