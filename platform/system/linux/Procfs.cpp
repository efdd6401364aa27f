#include "platform/system/linux/Procfs.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"

#include <array>
#include <charconv>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Procfs {
namespace {

constexpr std::size_t longestFile = 1 << 20;
constexpr std::string_view deletedMark = " (deleted)";

std::string pathOf(Pid pid, std::string_view file) {
    return "/proc/" + std::to_string(pid) + '/' + std::string(file);
}

/// Takes the next blank-separated number off the text; 0 for a word that is none.
std::uint64_t takeNumber(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::uint64_t number = 0;
    const char* const end = text.data() + text.size();
    const char* rest = std::from_chars(text.data(), end, number).ptr;
    while (rest != end && *rest > ' ')
        ++rest;
    text = std::string_view(rest, end);
    return number;
}

/// Everything after the label that begins a line.
std::string_view after(std::string_view text, std::string_view label) {
    for (auto at = text.find(label); at != text.npos; at = text.find(label, at + 1)) {
        if (at == 0 || text[at - 1] == '\n') return text.substr(at + label.size());
    }
    return {};
}

} // namespace

std::vector<Pid> userProcesses() {
    const FileDescriptor folder(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto names = Files::names(folder);
    if (!names) return {};
    const uid_t user = ::getuid();
    const Pid self = ::getpid();
    std::vector<Pid> pids;
    for (const auto& name : *names) {
        const auto pid = Strings::wholeNumber<Pid>(name);
        struct stat info {};
        if (pid && *pid != self && ::fstatat(folder.get(), name.c_str(), &info, 0) == 0 && info.st_uid == user)
            pids.push_back(*pid);
    }
    return pids;
}

std::string read(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    std::array<char, 16384> buffer;
    while (file && bytes.size() < longestFile) {
        const ssize_t count = TEMP_FAILURE_RETRY(::read(file.get(), buffer.data(), buffer.size()));
        if (count <= 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
        // Tables come a page at a time, so only a much shorter piece is surely the last. That saves a call per file.
        if (count < 2048) break;
    }
    return bytes;
}

std::string read(Pid pid, std::string_view file) {
    return read(pathOf(pid, file));
}

std::string link(Pid pid, std::string_view file) {
    std::array<char, PATH_MAX> buffer;
    const ssize_t count = ::readlink(pathOf(pid, file).c_str(), buffer.data(), buffer.size());
    return count > 0 ? std::string(buffer.data(), static_cast<std::size_t>(count)) : std::string();
}

std::optional<Stat> stat(Pid pid) {
    return parseStat(read(pid, "stat"));
}

Status status(Pid pid) {
    const std::string text = read(pid, "status");
    std::string_view users = after(text, "Uid:");
    const uid_t user = ::getuid();
    return {
        .isUsers = !users.empty() && takeNumber(users) == user && takeNumber(users) == user,
        .footprint = bytesOfField(text, "RssAnon:") + bytesOfField(text, "RssShmem:") + bytesOfField(text, "VmSwap:"),
    };
}

std::string executable(Pid pid) {
    return withoutDeletedMark(link(pid, "exe"));
}

std::vector<Descriptor> descriptors(Pid pid) {
    std::vector<Descriptor> found;
    for (const auto& number : Files::names(pathOf(pid, "fd")).value_or(std::vector<std::string>())) {
        std::string name = "fd/" + number;
        if (std::string target = link(pid, name); !target.empty())
            found.push_back({std::move(name), std::move(target)});
    }
    return found;
}

std::optional<std::uint64_t> bootTime() {
    static const std::uint64_t seconds = [] {
        const std::string text = read("/proc/stat");
        std::string_view value = after(text, "btime");
        return takeNumber(value);
    }();
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

bool isDeleted(std::string_view target) {
    return target.ends_with(deletedMark);
}

std::string withoutDeletedMark(std::string target) {
    if (isDeleted(target)) target.resize(target.size() - deletedMark.size());
    return target;
}

std::uint64_t bytesOfField(std::string_view text, std::string_view name) {
    std::string_view value = after(text, name);
    return takeNumber(value) * 1024;
}

std::optional<Stat> parseStat(std::string_view text) {
    // The name may itself hold blanks and brackets.
    const auto open = text.find('(');
    const auto close = text.rfind(") ");
    if (open == text.npos || close == text.npos || close < open || close + 2 >= text.size()) return std::nullopt;

    enum Field { state = 3, parent, terminal = 7, userTime = 14, systemTime, start = 22, code = 26, codeEnd, stack };
    std::array<std::uint64_t, stack + 1> fields{};
    std::string_view rest = text.substr(close + 2);
    const char stateLetter = rest.front();
    for (std::size_t field = state; field < fields.size(); ++field)
        fields[field] = takeNumber(rest);

    static const auto ticksPerSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    return Stat{
        .name = std::string(text.substr(open + 1, close - open - 1)),
        .isAlive = stateLetter != 'Z' && stateLetter != 'X',
        .parent = static_cast<Pid>(fields[parent]),
        .terminal = static_cast<std::uint32_t>(fields[terminal]),
        .cpuSeconds = static_cast<double>(fields[userTime] + fields[systemTime]) / static_cast<double>(ticksPerSecond),
        .startStamp = bootTime().value_or(0) * 1'000'000 + fields[start] * 1'000'000 / ticksPerSecond,
        // Where code and stack lie is settled anew each time a process turns into another program.
        .imageStamp = fields[stack] == 0 ? 0 : (fields[code] * 31 + fields[codeEnd]) * 31 + fields[stack],
    };
}

CommandLine parseArguments(std::string_view bytes, std::size_t limit) {
    const bool readWhole = !bytes.empty() && bytes.size() < longestFile;
    CommandLine line;
    while (!bytes.empty() && line.arguments.size() < limit) {
        const std::string_view argument = bytes.substr(0, bytes.find('\0'));
        line.arguments.emplace_back(argument);
        bytes.remove_prefix(std::min(argument.size() + 1, bytes.size()));
    }
    line.complete = readWhole && bytes.empty();
    return line;
}

bool isServiceGroup(std::string_view cgroup) {
    for (const std::string_view line : Strings::lines(cgroup)) {
        const std::string unit(Path::lastComponent(line));
        const bool isStartedApp = unit.starts_with("app-") && !unit.ends_with("@autostart.service");
        const bool isOfManager = line.starts_with("0::") || line.contains(":name=systemd:");
        if (isOfManager && unit.ends_with(".service") && !isStartedApp) return true;
    }
    return false;
}

} // namespace Procfs
