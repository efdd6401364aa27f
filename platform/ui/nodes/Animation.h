#pragma once

#include "platform/ui/Live.h"

#include <chrono>

class QTimer;

namespace ui {

/// Calls an action at an interval for as long as it runs.
class Ticker {
public:
    Ticker();
    ~Ticker();

    void start(double seconds, Action action);
    void stop();

private:
    std::unique_ptr<QTimer> timer_;
};

inline constexpr double frameInterval = 1.0 / 60;

/// A number that eases to its target, or jumps there while animations are off.
class Animated {
public:
    explicit Animated(Action changed) : changed_(std::move(changed)) {}

    double value() const { return value_; }
    void moveTo(double target, bool animated);

private:
    void step();

    Action changed_;
    double value_ = 0;
    double start_ = 0;
    double target_ = 0;
    std::chrono::steady_clock::time_point startTime_;
    Ticker ticker_;
};

} // namespace ui
