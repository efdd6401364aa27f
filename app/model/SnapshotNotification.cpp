#include "app/model/SnapshotNotification.h"

#include "platform/base/Collections.h"

namespace {

std::vector<const SnapshotObserver*> observers;

} // namespace

SnapshotObserver::SnapshotObserver(SnapshotNotification notification, Handler handler)
    : notification_(notification), handler_(std::move(handler)) {
    observers.push_back(this);
}

SnapshotObserver::~SnapshotObserver() {
    std::erase(observers, this);
}

void SnapshotObserver::post(SnapshotNotification notification, const std::string& text) {
    // A handler may make or destroy observers.
    for (const SnapshotObserver* observer : std::vector(observers))
        if (contains(observers, observer) && observer->notification_ == notification) observer->handler_(text);
}
