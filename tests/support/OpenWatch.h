#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

/// Counts the times that files are opened, by whatever means, from its making until it is asked.
class OpenWatch {
public:
    explicit OpenWatch(const std::vector<std::string>& files) : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (descriptor_ < 0) throw std::runtime_error("inotify is unavailable");
        for (const std::string& file : files)
            if (inotify_add_watch(descriptor_, file.c_str(), IN_OPEN) < 0)
                throw std::runtime_error("can't watch " + file);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    ~OpenWatch() { close(descriptor_); }

    /// The opens so far, of all the files together.
    int opens() {
        alignas(inotify_event) std::array<char, 4096> buffer;
        for (;;) {
            const ssize_t got = read(descriptor_, buffer.data(), buffer.size());
            if (got <= 0) return opens_;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->mask & IN_OPEN) ++opens_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int descriptor_;
    int opens_ = 0;
};
