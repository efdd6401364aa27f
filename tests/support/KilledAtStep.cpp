#include "tests/support/KilledAtStep.h"

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KilledAtStep {

bool run(const IsTheStep& isTheStep, const std::function<void()>& body) {
    // What the test printed would otherwise be printed once more by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        FileSteps::watch([&](const FileSteps::Step& step) {
            if (isTheStep(step)) ::kill(getpid(), SIGKILL);
        });
        body();
        FileSteps::watch({});
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    const bool hasEnded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(hasEnded || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        << "The child ended otherwise than killed or at its end: status " << status;
    return hasEnded;
}

bool atStep(int k, const std::function<void()>& body,
            const std::function<void(const FileSteps::Step&, bool isLast)>& watcher) {
    // The History writes its journals on a thread of its own.
    std::atomic<int> count = 0;
    return run(
        [&](const FileSteps::Step& step) {
            const bool isLast = ++count == k;
            if (watcher) watcher(step, isLast);
            return isLast;
        },
        body);
}

} // namespace KilledAtStep
