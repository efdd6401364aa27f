#include "tests/support/ChildProcess.h"

#include "tests/support/TemporaryHome.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string commandLineOf(Pid pid) {
    std::string line;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/cmdline"), line);
    return line;
}

void become(const std::vector<std::string>& command) {
    std::vector<char*> words;
    for (const std::string& word : command)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    execvp(words.front(), words.data());
    _exit(127);
}

/// Without collecting it, so that its process ID, which is also its group's, can't be given to another.
bool hasExited(Pid pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command) : ChildProcess([&] { become(command); }) {
    eventually([&] {
        const std::string line = commandLineOf(pid_);
        return hasExited(pid_) || (!line.empty() && line != commandLineOf(getpid()));
    });
}

ChildProcess::ChildProcess(const std::function<void()>& body) : pid_(fork()) {
    if (pid_ < 0) throw std::runtime_error("Couldn't start a child process.");
    if (pid_ > 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (setsid() < 0 || chdir(TemporaryHome::path().c_str()) != 0) _exit(127);
    body();
    _exit(0);
}

ChildProcess::~ChildProcess() {
    if (hasEnded_) return;
    kill(pid_, SIGKILL);
    wait();
}

int ChildProcess::wait() {
    eventually([&] { return hasExited(pid_); });
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    hasEnded_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

bool eventually(const std::function<bool()>& condition) {
    using namespace std::chrono;
    for (const auto deadline = steady_clock::now() + 60s; !condition(); std::this_thread::sleep_for(5ms))
        if (steady_clock::now() > deadline) return false;
    return true;
}
