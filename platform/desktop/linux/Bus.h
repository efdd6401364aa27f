#pragma once

#include "platform/base/Scheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <vector>

/// A connection to a message bus, for the main thread. It is made in the background on first use. Without a bus every
/// call is answered with an error and no signal comes. No handler runs once the object is gone.
class Bus {
public:
    enum class Kind { session, system };

    struct Service {
        const char* name;
        const char* path;
        const char* interface;
    };

    using Handler = std::function<void(const QDBusMessage&)>;

    Bus(Scheduler& scheduler, Kind kind);
    ~Bus();

    /// `answered` gets the reply or an error, exactly once.
    void call(Service service, const char* method, QVariantList arguments, Handler answered);
    /// Hears that signal from the service's present owner, and from nobody else.
    void subscribe(Service service, const char* signal, Handler heard);
    /// Tells when the service has started, ended or been replaced.
    void watchOwner(Service service, Job changed);

    static bool succeeded(const QDBusMessage& answer) { return answer.type() == QDBusMessage::ReplyMessage; }

private:
    void whenConnected(Job job);

    Scheduler& scheduler_;
    const Kind kind_;
    std::shared_ptr<QDBusConnection> connection_;
    std::vector<Job> waiting_;
    QObject listeners_; ///< The parent of all that waits for an answer or a signal.
    Lifetime lifetime_;
};
