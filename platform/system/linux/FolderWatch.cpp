#include "platform/system/FolderWatch.h"

#include "platform/system/FileDescriptor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <iterator>
#include <thread>
#include <unordered_map>

namespace {

constexpr std::uint32_t entryChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr std::uint32_t folderChanges = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW;

/// More names than this in one burst are told as everything, which costs no more to look at.
constexpr std::size_t mostPaths = 100'000;

} // namespace

void FolderWatch::Changes::add(Changes later) {
    isEverything |= later.isEverything || paths.size() + later.paths.size() > mostPaths;
    if (isEverything) {
        paths.clear();
    } else if (paths.empty()) {
        paths = std::move(later.paths);
    } else {
        paths.insert(paths.end(), std::make_move_iterator(later.paths.begin()),
                     std::make_move_iterator(later.paths.end()));
    }
}

struct FolderWatch::State {
    std::vector<std::string> watched;
    std::unordered_map<int, std::string> folders; ///< By their watch descriptor.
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
            changed(drain());
        }
    }

    /// Reads what is waiting, so that a burst of events makes one call.
    Changes drain() const {
        Changes changes;
        alignas(inotify_event) std::array<char, 16 * 1024> buffer;
        for (ssize_t size; (size = read(events.get(), buffer.data(), buffer.size())) > 0;) {
            Changes read;
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= size;) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char* name = buffer.data() + at + sizeof event;
                at += static_cast<ssize_t>(sizeof event + event.len);
                const auto folder = folders.find(event.wd);
                if ((event.mask & folderChanges) != 0 || folder == folders.end()) {
                    read.isEverything = true;
                } else if (event.len > 0) {
                    read.paths.push_back(folder->second + '/' + std::string(name, strnlen(name, event.len)));
                }
            }
            changes.add(std::move(read));
        }
        return changes;
    }
};

FolderWatch::FolderWatch(std::vector<std::string> folders, Changed changed) : state_(std::make_unique<State>()) {
    state_->events = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    state_->stop = FileDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state_->events || !state_->stop) return;
    for (std::string& folder : folders) {
        const int watch = inotify_add_watch(state_->events.get(), folder.c_str(), entryChanges);
        if (watch < 0) continue;
        state_->folders.emplace(watch, folder);
        state_->watched.push_back(std::move(folder));
    }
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
