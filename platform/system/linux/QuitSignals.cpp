#include "platform/system/QuitSignals.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

/// Never closed, since a signal may come at any moment.
int counter = -1;

void count(int) {
    const int saved = errno;
    ::eventfd_write(counter, 1);
    errno = saved;
}

} // namespace

// A handler rather than a blocked mask, which every child process would inherit.
int QuitSignals::listen() {
    if (counter < 0) counter = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (counter < 0) return counter;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action.sa_handler = count;
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return counter;
}

bool QuitSignals::take() {
    eventfd_t signals = 0;
    return ::eventfd_read(counter, &signals) == 0;
}
