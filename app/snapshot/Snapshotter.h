#pragma once

#include "platform/base/Task.h"
#include "platform/system/LaunchArguments.h"

class AppDelegate;

/// The screenshot generator: "--snapshot FOLDER" walks through the application, writes a PNG of each screen and quits.
/// "--screen NAME" takes one shot only, and "--scan PATH" shows a real folder in place of the sample data.
namespace Snapshotter {

/// The whole run, which ends at once when the arguments ask for none. Whatever fails is named on standard error and
/// makes the exit status 1.
Task<> runIfRequested(AppDelegate* application, LaunchArguments arguments);

/// What is wrong with the arguments of a run, before anything starts: a picture that no shot takes, or "--screen" or
/// "--scan" without "--snapshot".
std::optional<std::string> check(const LaunchArguments& arguments);

} // namespace Snapshotter
