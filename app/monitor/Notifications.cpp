#include "app/monitor/MemoryMonitor.h"
#include "core/text/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <fmt/format.h>

namespace {

using Delivery = NotificationCenter::Delivery;
using Kind = LimitNotices::Kind;
using Notification = NotificationCenter::Notification;
using Permission = NotificationCenter::Permission;

/// Makes a call of the notification center awaitable; only its first answer counts.
template <class Answer, class... Parameters, class... Arguments>
Completion<Answer> ask(NotificationCenter& center, void (NotificationCenter::*call)(Parameters...),
                       const Arguments&... arguments) {
    const Completion<Answer> answered;
    (center.*call)(arguments..., [answered](Answer answer) { answered.complete(answer); });
    return answered;
}

/// The permission, after asking a user who has never been asked.
Task<Permission> obtainPermission(NotificationCenter& center) {
    const auto known = ask<Permission>(center, &NotificationCenter::readPermission);
    const Permission permission = co_await known;
    if (permission != Permission::notDetermined) co_return permission;
    const auto requested = ask<Permission>(center, &NotificationCenter::requestPermission);
    co_return co_await requested;
}

Task<Delivery> post(NotificationCenter& center, Notification notification) {
    const Permission permission = co_await obtainPermission(center);
    switch (permission) {
    case Permission::allowed: break;
    case Permission::off: co_return Delivery::off;
    case Permission::noService: co_return Delivery::noService;
    case Permission::notDetermined: co_return Delivery::failed;
    }
    const auto posted = ask<Delivery>(center, &NotificationCenter::post, notification);
    co_return co_await posted;
}

Notification compose(const MemoryLimit& limit, Kind kind, std::uint64_t footprint, const std::string& outcome) {
    std::string body =
        fmt::format("It uses {}, more than the {} you set.", Format::memory(footprint), Format::memory(limit.bytes));
    if (kind == Kind::failed)
        return {limit.notificationID(), "Couldn't keep " + limit.name + " under its memory limit",
                body + " " + outcome + "."};

    // What stands before the dash is in the title already.
    if (const auto parts = Strings::split(outcome, " — ", Strings::Empty::keep); parts.size() > 1)
        body += " " + Unicode::capitalizedFirst(parts[1]) + ".";
    return {limit.notificationID(), limit.name + " is over its memory limit", body};
}

} // namespace

bool MemoryMonitor::canNotify() const {
    return services_.notifications && !isSelfTest() && !services_.arguments.has("--snapshot");
}

void MemoryMonitor::refreshNotificationSetting() {
    if (!canNotify()) return;
    services_.notifications->readPermission(lifetime_.guard([this](Permission permission) {
        notificationsOff = permission == Permission::off || permission == Permission::noService;
        hasNoNotificationService = permission == Permission::noService;
    }));
}

Task<> MemoryMonitor::askToNotify() {
    if (!canNotify()) co_return;
    co_await obtainPermission(*services_.notifications);
    refreshNotificationSetting();
}

void MemoryMonitor::tell(const MemoryLimit& limit, Kind kind, std::uint64_t footprint, const std::string& outcome,
                         std::optional<Uuid> event) {
    if (canNotify() && told_.shouldTell(limit.key, kind, scheduler_.uptime()))
        tasks_.spawn(deliver(limit.key, kind, compose(limit, kind, footprint, outcome), event));
}

void MemoryMonitor::sayLimitsGoUnwatched(Job then) {
    if (limits->empty() || !canNotify()) return then();
    constexpr Seconds longestWait = 3;
    const auto once = std::make_shared<Job>(std::move(then));
    const auto finish = [once] {
        if (const Job job = std::exchange(*once, nullptr)) job();
    };
    quitTimer_ = scheduler_.after(longestWait, finish);
    services_.notifications->post(
        {"limits-unwatched", "Memory limits aren't watched now",
         "Sorrelwick quit when its last window closed, and watches limits only while it runs. Open it again to go on "
         "watching them."},
        [finish](Delivery) { finish(); });
}

Task<> MemoryMonitor::deliver(std::string key, Kind kind, Notification notification, std::optional<Uuid> event) {
    auto posting = post(*services_.notifications, std::move(notification));
    const Delivery delivery = co_await posting;
    if (delivery == Delivery::delivered) {
        told_.delivered(key, kind, scheduler_.uptime());
        if (event) toldOf(key, *event);
    } else
        told_.notDelivered(key, kind);
    if (delivery != Delivery::failed) {
        notificationsOff = delivery == Delivery::off || delivery == Delivery::noService;
        hasNoNotificationService = delivery == Delivery::noService;
    }
}
