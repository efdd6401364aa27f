#include "platform/system/Subprocess.h"

#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"
#include "platform/system/SystemClock.h"
#include "platform/system/linux/Pidfd.h"
#include "platform/system/linux/ProgramLookup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

namespace Subprocess {
namespace {

constexpr Seconds forever = std::numeric_limits<Seconds>::infinity();

struct Pipe {
    FileDescriptor reading;
    FileDescriptor writing;

    static std::expected<Pipe, Errno> make() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(Errno::last());
        return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    }
};

/// How a program is started: without input, with default signal handling, and with none of our descriptors.
class Launch {
public:
    Launch(const std::string& path, const std::vector<std::string>& arguments) {
        words_.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& argument : arguments)
            words_.push_back(const_cast<char*>(argument.c_str()));
        words_.push_back(nullptr);

        sigset_t signals;
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        ::sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&attributes_, &signals);
        ::sigfillset(&signals);
        ::posix_spawnattr_setsigdefault(&attributes_, &signals);
        ::posix_spawn_file_actions_init(&actions_);
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    ~Launch() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }

    void writeTo(const FileDescriptor& output, const FileDescriptor& errors) {
        ::posix_spawn_file_actions_adddup2(&actions_, output.get(), STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions_, errors.get(), STDERR_FILENO);
        ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }

    void runIn(const std::string& folder) { ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()); }

    std::expected<pid_t, Errno> start() const {
        pid_t pid = 0;
        if (const int error = ::posix_spawn(&pid, words_.front(), &actions_, &attributes_, words_.data(), environ))
            return std::unexpected(Errno{error});
        return pid;
    }

private:
    std::vector<char*> words_;
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

/// What arrives on one pipe.
struct Stream {
    /// Closed once the end has been read.
    FileDescriptor pipe;
    std::string bytes;

    void readSome() {
        std::array<char, 65536> buffer;
        const ssize_t count = TEMP_FAILURE_RETRY(::read(pipe.get(), buffer.data(), buffer.size()));
        if (count > 0)
            bytes.append(buffer.data(), static_cast<std::size_t>(count));
        else
            pipe = FileDescriptor();
    }

    std::string whole() { return pipe ? std::string() : std::move(bytes); }
};

/// A running child. Both its pipes are drained during every wait, so it never blocks on a full one.
class Child {
public:
    Child(pid_t pid, FileDescriptor outputPipe, FileDescriptor errorPipe)
        : pid_(pid), handle_(openPidfd(pid)), output_{std::move(outputPipe)}, errors_{std::move(errorPipe)} {}

    Result finish(const Options& options) {
        const bool timedOut = !endsWithin(options.timeout.value_or(forever));
        if (timedOut) {
            ::kill(pid_, SIGTERM);
            if (!endsWithin(options.grace)) ::kill(pid_, SIGKILL);
        }
        waitUntil([this] { return hasEnded() && !output_.pipe && !errors_.pipe; },
                  timedOut ? options.readingWaitAfterTimeout : options.readingWait);
        return {timedOut ? -1 : *status_, output_.whole(), errors_.whole(), timedOut};
    }

private:
    bool endsWithin(Seconds seconds) {
        return waitUntil([this] { return hasEnded(); }, seconds);
    }

    bool hasEnded() {
        int raw = 0;
        const pid_t ended = status_ ? 0 : ::waitpid(pid_, &raw, WNOHANG);
        if (ended != 0) status_ = ended < 0 ? -1 : WIFEXITED(raw) ? WEXITSTATUS(raw) : WTERMSIG(raw);
        return status_.has_value();
    }

    bool waitUntil(const auto& isDone, Seconds seconds) {
        const Seconds deadline = SystemClock::uptime() + seconds;
        while (!isDone()) {
            const Seconds left = deadline - SystemClock::uptime();
            if (left <= 0) return false;
            // A kernel without process descriptors can't wake us when the child ends.
            attend(std::min(left, handle_ ? 3600 : 0.02));
        }
        return true;
    }

    void attend(Seconds seconds) {
        pollfd watched[] = {{output_.pipe.get(), POLLIN, 0},
                            {errors_.pipe.get(), POLLIN, 0},
                            {status_ ? -1 : handle_.get(), POLLIN, 0}};
        ::poll(watched, std::size(watched), static_cast<int>(std::ceil(seconds * 1000)));
        if (watched[0].revents != 0) output_.readSome();
        if (watched[1].revents != 0) errors_.readSome();
    }

    pid_t pid_;
    FileDescriptor handle_;
    Stream output_;
    Stream errors_;
    std::optional<std::int32_t> status_;
};

std::expected<Child, Errno> start(const std::string& path, const std::vector<std::string>& arguments,
                                  bool separateErrors) {
    auto output = Pipe::make();
    auto errors = separateErrors ? Pipe::make() : Pipe();
    if (!output || !errors) return std::unexpected(output ? errors.error() : output.error());

    Launch launch(path, arguments);
    launch.writeTo(output->writing, separateErrors ? errors->writing : output->writing);
    const auto pid = launch.start();
    if (!pid) return std::unexpected(pid.error());
    return Child(*pid, std::move(output->reading), std::move(errors->reading));
}

} // namespace

Result run(const std::string& path, const std::vector<std::string>& arguments, const Options& options) {
    auto child = start(path, arguments, options.separateErrors);
    if (!child) return {.status = -1, .errors = path + ": " + child.error().text()};
    return child->finish(options);
}

std::expected<void, Errno> startDetached(const std::string& program, const std::vector<std::string>& arguments,
                                         const std::string& folder) {
    const auto path = find(program);
    if (!path) return std::unexpected(Errno{ENOENT});
    const FileDescriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    Launch launch(*path, arguments);
    launch.writeTo(nowhere, nowhere);
    if (!folder.empty()) launch.runIn(folder);

    // A go-between starts the program and ends at once, so the program is not our child and leaves us no zombie.
    const pid_t goBetween = ::fork();
    if (goBetween == 0) {
        ::setsid();
        const auto started = launch.start();
        ::_exit(started ? 0 : started.error().code);
    }
    int status = 0;
    if (goBetween < 0 || TEMP_FAILURE_RETRY(::waitpid(goBetween, &status, 0)) < 0)
        return std::unexpected(Errno::last());
    if (status != 0) return std::unexpected(Errno{WIFEXITED(status) ? WEXITSTATUS(status) : EINTR});
    return {};
}

std::optional<std::string> find(const std::string& program) {
    if (program.contains('/')) return Files::isExecutableFile(program) ? std::optional(program) : std::nullopt;
    const char* searchPath = std::getenv("PATH");
    for (const std::string& path : ProgramLookup::candidates(program, searchPath ? searchPath : "")) {
        if (path.starts_with('/') && Files::isExecutableFile(path)) return path;
    }
    return std::nullopt;
}

} // namespace Subprocess
