#pragma once

#include "platform/base/Strings.h"
#include "platform/desktop/Desktop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ui/Driver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <gmock/gmock.h>

/// Runs the event loop until the condition holds; false when it never does.
inline bool comesTrue(const std::function<bool()>& condition) {
    return eventually([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

/// A real bus without any service, which stands for both the session's and the system's.
class PrivateBus {
public:
    PrivateBus() {
        EXPECT_TRUE(eventually([] { return TemporaryHome::read("address").value_or("").ends_with('\n'); }));
        const std::string address(Strings::trimmed(TemporaryHome::read("address").value_or("")));
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }

    Pid pid() const { return daemon_.pid(); }

private:
    std::string configuration_ = TemporaryHome::write("bus.conf", R"(<busconfig>
        <listen>unix:path=)" + TemporaryHome::scratch("run/bus") + R"(</listen>
        <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
    </busconfig>)");
    ChildProcess daemon_{std::vector<std::string>{
        "sh", "-c", "exec dbus-daemon --config-file=bus.conf --print-address >address 2>/dev/null"}};
};

/// A service with its own connection to the private bus. It keeps the calls it gets.
class BusService : public QDBusVirtualObject {
public:
    BusService(const QString& name, QString path, QString interface)
        : path_(std::move(path)), interface_(std::move(interface)) {
        EXPECT_TRUE(connection_.registerVirtualObject(path_, this));
        EXPECT_TRUE(connection_.registerService(name));
    }
    ~BusService() override {
        connection_.unregisterObject(path_);
        QDBusConnection::disconnectFromBus(connection_.name());
    }

    /// How each method is answered; any other fails.
    std::map<QString, std::function<QVariantList(const QVariantList& arguments)>> methods;
    std::map<QString, std::vector<QDBusMessage>> calls;

    void emitSignal(const QString& name, const QVariantList& arguments) {
        auto signal = QDBusMessage::createSignal(path_, interface_, name);
        signal.setArguments(arguments);
        connection_.send(signal);
    }

    void giveUp(const QString& name) { EXPECT_TRUE(connection_.unregisterService(name)); }

private:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
        if (call.interface() != interface_) return false;
        calls[call.member()].push_back(call);
        const auto method = methods.find(call.member());
        return connection.send(method == methods.end() ? call.createErrorReply(QDBusError::Failed, "No.")
                                                       : call.createReply(method->second(call.arguments())));
    }

    static inline int count_ = 0;
    QString path_;
    QString interface_;
    QDBusConnection connection_ = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                                QString("service-%1").arg(++count_));
};
