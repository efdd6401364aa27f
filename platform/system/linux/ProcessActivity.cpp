#include "platform/system/ProcessActivity.h"

// Linux never slows a program down for being out of sight, so there is nothing to ask for.
ProcessActivity::ProcessActivity(std::string_view) {}
