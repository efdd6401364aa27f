#pragma once

#include "app/monitor/Machine.h"
#include "platform/base/Collections.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

/// The real machine, with nothing in sight but the test's own children.
class OwnChildren : public Machine {
public:
    explicit OwnChildren(std::vector<Pid> pids) : pids_(std::move(pids)) {}

    MemoryReading read() override {
        MemoryReading reading = Machine::read();
        std::erase_if(reading.processes, [&](const ProcessMemory& process) { return !contains(pids_, process.pid); });
        return reading;
    }

private:
    std::vector<Pid> pids_;
};

/// A Python script, started by bare name, that holds on to memory. Returns once it does.
struct Script : ChildProcess {
    Script(const std::string& name, int megabytes, const std::string& firstLine = "")
        : ChildProcess({"python3", TemporaryHome::write(name + ".py", "import os, pty, signal, time\n" + firstLine + R"(
held = b'x' * (int(os.sys.argv[1]) << 20)
open(__file__ + '.ready', 'w').close()
time.sleep(600)
)"),
                        std::to_string(megabytes)}) {
        EXPECT_TRUE(eventually([&] { return TemporaryHome::exists(name + ".py.ready"); }));
    }
};
