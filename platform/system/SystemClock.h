#pragma once

#include "platform/base/Date.h"

/// The clocks that only move forward.
namespace SystemClock {

/// Stands still while the system sleeps.
Seconds uptime();
/// Keeps counting while the system sleeps.
Seconds continuous();

} // namespace SystemClock
