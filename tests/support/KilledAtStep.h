#pragma once

#include "tests/support/FileSteps.h"

#include <functional>

/// The kill tests' one harness: runs a body in a child process that is ended with SIGKILL just before one of the
/// changes the file services make, as a power-less crash would end it. The test process sees only what the child
/// left on disk.
namespace KilledAtStep {

/// Told every step the child takes up to the kill, in the child; answers whether this step is the one not taken.
using IsTheStep = std::function<bool(const FileSteps::Step&)>;

/// Runs the body in a child that is killed just before the first step for which `isTheStep` answers yes. Whether it
/// ran to its end instead; a child that ended otherwise than by either fails the test.
bool run(const IsTheStep& isTheStep, const std::function<void()>& body);

/// Runs the body in a child that is killed just before its k-th step, counted from 1. The watcher sees every step
/// up to it, and is told which one is the last. Whether it ran to its end instead.
bool atStep(int k, const std::function<void()>& body,
            const std::function<void(const FileSteps::Step&, bool isLast)>& watcher = {});

} // namespace KilledAtStep
