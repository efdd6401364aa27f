#include "platform/ui/qt/QtScheduler.h"

#include "platform/base/Observed.h"
#include "platform/system/SystemClock.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace ui {

/// Outlives the scheduler for as long as a thread holds it.
struct QtScheduler::Mailbox {
    std::mutex mutex;
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    std::atomic<int> unfinished = 0;
};

QtScheduler::QtScheduler() : mailbox_(std::make_shared<Mailbox>()) {
    Binding::setFlushRequest([this] { post(&Binding::flush); });
}

QtScheduler::~QtScheduler() {
    Binding::setFlushRequest({});
    std::unique_lock lock(mailbox_->mutex);
    const auto receiver = std::move(mailbox_->receiver);
    lock.unlock();
}

Poster QtScheduler::poster() {
    return [mailbox = mailbox_](Job job) {
        const std::lock_guard lock(mailbox->mutex);
        if (!mailbox->receiver) return;
        ++mailbox->unfinished;
        auto run = [&unfinished = mailbox->unfinished, job = std::move(job)] {
            job();
            --unfinished;
        };
        QMetaObject::invokeMethod(mailbox->receiver.get(), std::move(run), Qt::QueuedConnection);
    };
}

// A thread of its own for every job: some block for minutes, and none may hold up another, or quitting.
void QtScheduler::background(Job job) {
    ++mailbox_->unfinished;
    std::thread([mailbox = mailbox_, job = std::move(job)]() mutable {
        std::exchange(job, nullptr)();
        --mailbox->unfinished;
    }).detach();
}

Timer QtScheduler::after(Seconds delay, Job job) {
    auto* timer = new QTimer(mailbox_->receiver.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [timer, job = std::move(job)] {
        timer->deleteLater();
        job();
    });
    timer->start(static_cast<int>(std::ceil(std::clamp(delay, 0.0, 2e6) * 1000)));
    return Timer([timer = QPointer(timer)] {
        if (!timer) return;
        timer->stop();
        timer->deleteLater();
    });
}

Date QtScheduler::now() const {
    return Dates::now();
}

Seconds QtScheduler::uptime() const {
    return SystemClock::uptime();
}

Seconds QtScheduler::continuousTime() const {
    return SystemClock::continuous();
}

bool QtScheduler::isIdle() const {
    return mailbox_->unfinished == 0;
}

} // namespace ui
