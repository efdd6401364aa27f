#include "platform/ui/qt/QtScheduler.h"

#include "platform/base/Observed.h"
#include "platform/system/SystemClock.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ui {

/// Threads that have finished their job and wait, asleep, for another. A thread keeps what it remembers from one
/// job to the next, as the memory sample's names and keys are, and a job handed to a waiting thread costs no start.
struct QtScheduler::Workers {
    /// One waiting thread's place: the job it is given, or none once it is told to end.
    struct Slot {
        std::condition_variable given;
        Job job;
        bool isEnding = false;
    };

    /// More than this many waiting threads end: a burst of jobs leaves only a few behind.
    static constexpr std::size_t mostWaiting = 4;

    std::mutex mutex;
    std::vector<Slot*> waiting; ///< The thread that waited least is last.
    bool isClosed = false;

    /// Hands the job to the thread that waited least, if any.
    bool give(Job& job) {
        const std::lock_guard lock(mutex);
        if (waiting.empty()) return false;
        Slot* slot = waiting.back();
        waiting.pop_back();
        slot->job = std::exchange(job, nullptr);
        slot->given.notify_one();
        return true;
    }

    /// Waits for the next job, or returns none when the thread is to end.
    Job next(Slot& slot) {
        std::unique_lock lock(mutex);
        if (isClosed || waiting.size() >= mostWaiting) return nullptr;
        waiting.push_back(&slot);
        slot.given.wait(lock, [&] { return slot.job || slot.isEnding; });
        return std::exchange(slot.job, nullptr);
    }

    void close() {
        const std::lock_guard lock(mutex);
        isClosed = true;
        for (Slot* slot : std::exchange(waiting, {})) {
            slot->isEnding = true;
            slot->given.notify_one();
        }
    }
};

/// Outlives the scheduler for as long as a thread holds it.
struct QtScheduler::Mailbox {
    std::mutex mutex;
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    std::atomic<int> unfinished = 0;
    Workers workers;
};

QtScheduler::QtScheduler() : mailbox_(std::make_shared<Mailbox>()) {
    Binding::setFlushRequest([this] { post(&Binding::flush); });
}

QtScheduler::~QtScheduler() {
    Binding::setFlushRequest({});
    mailbox_->workers.close();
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

// A thread of its own for every job: some block for minutes, and none may hold up another, or quitting. A thread
// that is waiting for work takes the job; only when none is does a new one start.
void QtScheduler::background(Job job) {
    ++mailbox_->unfinished;
    if (mailbox_->workers.give(job)) return;
    std::thread([mailbox = mailbox_, job = std::move(job)]() mutable {
        Workers::Slot slot;
        while (job) {
            std::exchange(job, nullptr)();
            --mailbox->unfinished;
            job = mailbox->workers.next(slot);
        }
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
