#include "platform/desktop/linux/Bus.h"

#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <atomic>

namespace {

class SignalListener : public QObject {
    Q_OBJECT

public:
    SignalListener(Bus::Handler heard, QObject* parent) : QObject(parent), heard_(std::move(heard)) {}

    Q_SLOT void hear(const QDBusMessage& message) { heard_(message); }

private:
    Bus::Handler heard_;
};

/// Blocks until the bus has answered. The connection is closed when its last holder lets go.
std::shared_ptr<QDBusConnection> connectTo(Bus::Kind kind, const QString& address) {
    static std::atomic<int> count = 0;
    const QString name = QString("bus-%1").arg(++count);
    const auto usualBus = kind == Bus::Kind::session ? QDBusConnection::SessionBus : QDBusConnection::SystemBus;
    return {new QDBusConnection(address.isEmpty() ? QDBusConnection::connectToBus(usualBus, name)
                                                  : QDBusConnection::connectToBus(address, name)),
            [name](const QDBusConnection* connection) {
                delete connection;
                QDBusConnection::disconnectFromBus(name);
            }};
}

} // namespace

Bus::Bus(Scheduler& scheduler, Kind kind) : scheduler_(scheduler), kind_(kind) {}

Bus::~Bus() = default;

void Bus::whenConnected(Job job) {
    if (connection_) return job();
    waiting_.push_back(std::move(job));
    if (waiting_.size() > 1) return;

    const QString address =
        qEnvironmentVariable(kind_ == Kind::session ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS");
    runInBackground(
        scheduler_, [kind = kind_, address] { return connectTo(kind, address); },
        lifetime_.guard([this](std::shared_ptr<QDBusConnection> connection) {
            connection_ = std::move(connection);
            for (const Job& waiting : std::exchange(waiting_, {}))
                waiting();
        }));
}

void Bus::call(Service service, const char* method, QVariantList arguments, Handler answered) {
    whenConnected([=, this] {
        if (!connection_->isConnected()) return answered(QDBusMessage::createError(QDBusError::Disconnected, {}));
        auto message = QDBusMessage::createMethodCall(service.name, service.path, service.interface, method);
        message.setArguments(arguments);
        auto* pending = new QDBusPendingCallWatcher(connection_->asyncCall(message), &listeners_);
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending, [=] {
            pending->deleteLater();
            answered(pending->reply());
        });
    });
}

void Bus::subscribe(Service service, const char* signal, Handler heard) {
    whenConnected([=, this] {
        connection_->connect(service.name, service.path, service.interface, signal,
                             new SignalListener(heard, &listeners_), SLOT(hear(QDBusMessage)));
    });
}

void Bus::watchOwner(Service service, Job changed) {
    whenConnected([=, this] {
        auto* watcher =
            new QDBusServiceWatcher(service.name, *connection_, QDBusServiceWatcher::WatchForOwnerChange, &listeners_);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, watcher, [changed] { changed(); });
    });
}

#include "Bus.moc"
