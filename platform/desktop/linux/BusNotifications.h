#pragma once

#include "platform/desktop/NotificationCenter.h"
#include "platform/desktop/linux/Bus.h"

#include <deque>
#include <map>

/// Notifications through the session's notification service. It never asks the user: they are allowed while there
/// is such a service, and off otherwise.
class BusNotifications final : public NotificationCenter {
public:
    explicit BusNotifications(Bus& session) : bus_(session) {}

    void readPermission(std::function<void(Permission)> done) override;
    void requestPermission(std::function<void(Permission)> done) override { readPermission(std::move(done)); }
    void post(const Notification& notification, std::function<void(Delivery)> done) override;
    void onClick(std::function<void()> handler) override { onClick_ = std::move(handler); }

private:
    struct Posting {
        Notification notification;
        std::function<void(Delivery)> done;
    };

    void listen();
    void sendNext();
    void send(const Notification& notification, bool readsMarkup);
    void finish(Delivery delivery);

    Bus& bus_;
    bool isListening_ = false;
    std::function<void()> onClick_;
    /// They go out one by one, since replacing a notification takes the number that the service answered with.
    std::deque<Posting> queue_;
    /// The service's number for each notification that it still shows, by id.
    std::map<std::string, std::uint32_t> shown_;
};
