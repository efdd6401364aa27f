#pragma once

#include "platform/base/Scheduler.h"

namespace ui {

/// The scheduler of the running application. It also flushes the bindings, once per turn of the event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    Poster poster() override;
    void background(Job job) override;
    Timer after(Seconds delay, Job job) override;
    Date now() const override;
    Seconds uptime() const override;
    Seconds continuousTime() const override;

    /// Whether no background job is running and nothing posted is waiting.
    bool isIdle() const;

private:
    struct Workers;
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
};

} // namespace ui
