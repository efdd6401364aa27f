#include "platform/system/FolderWatch.h"

#include "platform/system/FileDescriptor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <thread>

namespace {

constexpr std::uint32_t entryChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

/// Reads what is waiting, so that a burst of events makes one call.
void drain(int descriptor) {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    while (read(descriptor, buffer.data(), buffer.size()) > 0) {}
}

} // namespace

struct FolderWatch::State {
    std::vector<std::string> watched;
    FileDescriptor events;
    FileDescriptor stop;
    std::jthread thread;

    void run(const Changed& changed) const {
        std::array<pollfd, 2> waiting{pollfd{events.get(), POLLIN, 0}, pollfd{stop.get(), POLLIN, 0}};
        while (true) {
            if (poll(waiting.data(), waiting.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waiting[1].revents != 0) return;
            if ((waiting[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
            drain(events.get());
            changed();
        }
    }
};

FolderWatch::FolderWatch(std::vector<std::string> folders, Changed changed) : state_(std::make_unique<State>()) {
    state_->events = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    state_->stop = FileDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state_->events || !state_->stop) return;
    for (std::string& folder : folders)
        if (inotify_add_watch(state_->events.get(), folder.c_str(), entryChanges) >= 0)
            state_->watched.push_back(std::move(folder));
    if (state_->watched.empty()) return;
    state_->thread = std::jthread([state = state_.get(), changed = std::move(changed)] { state->run(changed); });
}

FolderWatch::~FolderWatch() {
    if (!state_->thread.joinable()) return;
    const std::uint64_t one = 1;
    if (write(state_->stop.get(), &one, sizeof one) < 0) state_->thread.request_stop();
    state_->thread.join();
}

const std::vector<std::string>& FolderWatch::watched() const {
    return state_->watched;
}
