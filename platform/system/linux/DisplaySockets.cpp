#include "platform/system/linux/DisplaySockets.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/FileDescriptor.h"
#include "platform/system/linux/Procfs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DisplaySockets {
namespace {

/// By the text that a descriptor of the socket links to: "socket:[1234]". The process IDs are not filled in.
using Sockets = std::map<std::string, Holder>;

/// Where the user's Wayland displays put their sockets.
std::string runtimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder && Path::isAbsolute(folder)) return Path::standardized(folder);
    return "/run/user/" + std::to_string(::getuid());
}

/// Only the real sockets: "/tmp/.X11-unix/X<n>" and its abstract twin, which carries the same name, "wayland-*" in
/// the user's runtime folder, and the display this program was started on. Anyone may make a socket with a similar
/// name elsewhere, and that makes nobody a display server.
bool isDisplay(std::string_view socketName) {
    if (const auto number = Strings::afterPrefix(socketName, "/tmp/.X11-unix/X"))
        return !number->empty() && number->find_first_not_of("0123456789") == std::string_view::npos;
    return (Path::lastComponent(socketName).starts_with("wayland-") && Path::parent(socketName) == runtimeFolder() &&
            !socketName.ends_with('/')) ||
           socketName == ownWaylandSocket();
}

template <class Record>
Record recordAt(std::string_view bytes) {
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(sizeof record, bytes.size()));
    return record;
}

std::string_view skipping(std::string_view bytes, std::size_t count) {
    return bytes.substr(std::min<std::size_t>(NLMSG_ALIGN(count), bytes.size()));
}

/// A connection's server end carries the display's name, and its peer is the client's end.
void addDisplaySocket(std::string_view message, Sockets& sockets) {
    const auto socket = recordAt<unix_diag_msg>(message);
    std::string_view name;
    std::uint32_t peer = 0;
    for (auto rest = skipping(message, sizeof socket); rest.size() >= sizeof(nlattr);) {
        const auto attribute = recordAt<nlattr>(rest);
        if (attribute.nla_len < sizeof attribute) break;
        const std::string_view value = rest.substr(sizeof attribute, attribute.nla_len - sizeof attribute);
        // An abstract name is all its bytes after the first; a path ends at its NUL.
        if (attribute.nla_type == UNIX_DIAG_NAME)
            name = value.starts_with('\0') ? value.substr(1) : value.substr(0, value.find('\0'));
        else if (attribute.nla_type == UNIX_DIAG_PEER)
            peer = recordAt<std::uint32_t>(value);
        rest = skipping(rest, attribute.nla_len);
    }

    const bool isServer = socket.udiag_state == TCP_LISTEN;
    const std::uint32_t inode = isServer ? socket.udiag_ino : peer;
    if (inode != 0 && !name.empty() && isDisplay(name))
        sockets["socket:[" + std::to_string(inode) + ']'] = {.display = std::string(name), .isServer = isServer};
}

bool askForSockets(const FileDescriptor& kernel) {
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } const message{
        {.nlmsg_len = sizeof message, .nlmsg_type = SOCK_DIAG_BY_FAMILY, .nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP},
        {.sdiag_family = AF_UNIX,
         .udiag_states = 1 << TCP_LISTEN | 1 << TCP_ESTABLISHED,
         .udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER},
    };
    return ::send(kernel.get(), &message, sizeof message, 0) > 0;
}

std::optional<Sockets> displaySockets() {
    const FileDescriptor kernel(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!kernel || !askForSockets(kernel)) return std::nullopt;

    Sockets sockets;
    std::string buffer(1 << 15, '\0');
    for (;;) {
        const ssize_t count = TEMP_FAILURE_RETRY(::recv(kernel.get(), buffer.data(), buffer.size(), 0));
        if (count <= 0) return std::nullopt;
        for (std::string_view rest(buffer.data(), static_cast<std::size_t>(count)); !rest.empty();) {
            const auto header = recordAt<nlmsghdr>(rest);
            if (header.nlmsg_type == NLMSG_ERROR || header.nlmsg_len < sizeof header) return std::nullopt;
            const std::string_view body = skipping(rest.substr(0, header.nlmsg_len), sizeof header);
            if (header.nlmsg_type == NLMSG_DONE)
                return recordAt<int>(body) == 0 ? std::optional(std::move(sockets)) : std::nullopt;
            addDisplaySocket(body, sockets);
            rest = skipping(rest, header.nlmsg_len);
        }
    }
}

/// Remembers which descriptors hold the sockets, because finding out means looking at every descriptor of every
/// process. It looks again when a socket is new or a holder has let go of one that still exists.
class HolderIndex {
public:
    std::vector<Holder> holders(const Sockets& sockets) {
        const std::scoped_lock guard(lock_);
        if (!std::ranges::all_of(sockets, [&](const auto& socket) { return isStillKnown(socket.first); }))
            search(sockets);

        std::vector<Holder> found;
        for (const auto& [target, socket] : sockets) {
            for (const Place& place : places_[target])
                found.push_back({place.pid, socket.display, socket.isServer});
        }
        return found;
    }

private:
    struct Place {
        Pid pid;
        std::string link;
    };

    bool isStillKnown(const std::string& target) const {
        const auto known = places_.find(target);
        return known != places_.end() && std::ranges::all_of(known->second, [&](const Place& place) {
                   return Procfs::link(place.pid, place.link) == target;
               });
    }

    void search(const Sockets& sockets) {
        places_.clear();
        for (const Pid pid : Procfs::userProcesses()) {
            for (auto& descriptor : Procfs::descriptors(pid)) {
                if (sockets.contains(descriptor.target))
                    places_[descriptor.target].push_back({pid, std::move(descriptor.link)});
            }
        }
    }

    std::mutex lock_;
    std::map<std::string, std::vector<Place>> places_;
};

/// The name in a line of the kernel's table of sockets, after seven columns; an abstract one begins with "@".
std::optional<std::string_view> socketNameIn(std::string_view line) {
    constexpr int columnsBefore = 7;
    std::size_t at = 0;
    for (int column = 0; column < columnsBefore; ++column) {
        at = line.find_first_not_of(' ', at);
        at = at == line.npos ? at : line.find(' ', at);
        if (at == line.npos) return std::nullopt;
    }
    const std::string_view name = line.substr(at + 1);
    return name.starts_with('@') ? name.substr(1) : name;
}

std::set<std::string> displaysInNamespaceOf(Pid pid) {
    const std::string table = Procfs::read(pid, "net/unix");
    std::set<std::string> displays;
    for (const std::string_view line : Strings::lines(table)) {
        if (const auto name = socketNameIn(line); name && isDisplay(*name)) displays.emplace(*name);
    }
    return displays;
}

} // namespace

std::optional<std::vector<Holder>> holders() {
    // Never destroyed: a sample may still be running while the program exits.
    static auto& index = *new HolderIndex;
    const auto sockets = displaySockets();
    return sockets ? std::optional(index.holders(*sockets)) : std::nullopt;
}

std::vector<Holder> isolatedClients() {
    std::map<std::string, std::set<std::string>> displays{{Procfs::link(::getpid(), "ns/net"), {}}, {"", {}}};
    std::vector<Holder> clients;
    for (const Pid pid : Procfs::userProcesses()) {
        const auto [space, isNew] = displays.try_emplace(Procfs::link(pid, "ns/net"));
        if (isNew) space->second = displaysInNamespaceOf(pid);
        for (const std::string& display : space->second)
            clients.push_back({pid, display});
    }
    return clients;
}

std::optional<std::string> ownWaylandSocket() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!name || !*name) return std::nullopt;
    return *name == '/' || !folder ? std::string(name) : std::string(folder) + '/' + name;
}

} // namespace DisplaySockets
