#include "platform/system/MountWatch.h"

#include "platform/system/FileDescriptor.h"

#include <array>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

/// The table of mounts is read to its end, so that the next change is told again.
void drain(int descriptor) {
    std::array<char, 16 * 1024> buffer;
    ::lseek(descriptor, 0, SEEK_SET);
    while (::read(descriptor, buffer.data(), buffer.size()) > 0) {}
}

} // namespace

struct MountWatch::State {
    FileDescriptor mounts;
    FileDescriptor stop;
    std::jthread thread;

    void run(const Changed& changed) const {
        // The kernel marks the table as changed with an exceptional condition.
        std::array<pollfd, 2> waiting{pollfd{mounts.get(), POLLPRI, 0}, pollfd{stop.get(), POLLIN, 0}};
        while (true) {
            if (::poll(waiting.data(), waiting.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waiting[1].revents != 0) return;
            if ((waiting[0].revents & POLLNVAL) != 0) return;
            drain(mounts.get());
            changed();
        }
    }
};

MountWatch::MountWatch(Changed changed) : state_(std::make_unique<State>()) {
    state_->mounts = FileDescriptor(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    state_->stop = FileDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state_->mounts || !state_->stop) return;
    drain(state_->mounts.get());
    state_->thread = std::jthread([state = state_.get(), changed = std::move(changed)] { state->run(changed); });
}

MountWatch::~MountWatch() {
    if (!state_->thread.joinable()) return;
    const std::uint64_t one = 1;
    if (::write(state_->stop.get(), &one, sizeof one) < 0) state_->thread.request_stop();
    state_->thread.join();
}
