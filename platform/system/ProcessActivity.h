#pragma once

#include <string_view>

/// While it lives, the system keeps this program's timers on time even when it has no window. The machine may
/// still go to sleep.
class ProcessActivity {
public:
    explicit ProcessActivity(std::string_view reason);
    ProcessActivity(const ProcessActivity&) = delete;
    ProcessActivity& operator=(const ProcessActivity&) = delete;
};
