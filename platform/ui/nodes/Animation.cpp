#include "platform/ui/nodes/Animation.h"

#include "platform/ui/Application.h"

#include <QTimer>

#include <cmath>

namespace ui {

Ticker::Ticker() = default;

Ticker::~Ticker() = default;

void Ticker::start(double seconds, Action action) {
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, std::move(action));
    timer_->start(static_cast<int>(seconds * 1000));
}

void Ticker::stop() {
    if (timer_) timer_->stop();
}

void Animated::moveTo(double target, bool animated) {
    if (target == target_) return;
    target_ = target;
    start_ = value_;
    startTime_ = std::chrono::steady_clock::now();
    if (animated && Application::shared().animates()) return ticker_.start(frameInterval, [this] { step(); });
    ticker_.stop();
    value_ = target;
    changed_();
}

void Animated::step() {
    constexpr std::chrono::duration<double> duration(0.26);
    const double progress = (std::chrono::steady_clock::now() - startTime_) / duration;
    value_ = progress >= 1 ? target_ : target_ + (start_ - target_) * std::pow(1 - progress, 3);
    if (progress >= 1) ticker_.stop();
    changed_();
}

} // namespace ui
