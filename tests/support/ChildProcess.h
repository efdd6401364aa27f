#pragma once

#include "platform/system/Processes.h"

#include <functional>
#include <string>
#include <vector>

/// A real process of the test's, in a session of its own and so without a terminal. It is ended with this object,
/// and so is all that it started.
class ChildProcess {
public:
    /// Runs the command, looked up in PATH, in the temporary home. Returns once it has become that program.
    explicit ChildProcess(const std::vector<std::string>& command);
    /// Runs the body in a copy of the test program. The test must not have started any threads.
    explicit ChildProcess(const std::function<void()>& body);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    Pid pid() const { return pid_; }

    /// Waits for its end, and gives its exit status, or minus the signal that ended it.
    int wait();

private:
    Pid pid_ = 0;
    bool hasEnded_ = false;
};

/// Whether the condition comes true within a time that even a very busy machine keeps.
bool eventually(const std::function<bool()>& condition);
