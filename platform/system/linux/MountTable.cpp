#include "platform/system/linux/MountTable.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/linux/FileCalls.h"

#include <algorithm>
#include <fcntl.h>

namespace {

constexpr std::size_t longestTable = 64 << 20;

/// ID PARENT MAJOR:MINOR FOLDER PATH OPTIONS [TAG...] - TYPE SOURCE OPTIONS
std::optional<MountTable::Row> parseRow(std::string_view line) {
    const std::size_t separator = line.find(" - ");
    if (separator == std::string_view::npos) return std::nullopt;
    const auto mount = Strings::split(line.substr(0, separator), ' ');
    const auto fileSystem = Strings::split(line.substr(separator + 3), ' ');
    if (mount.size() < 5 || fileSystem.empty()) return std::nullopt;

    return MountTable::Row{.id = Strings::wholeNumber<std::uint64_t>(mount[0]).value_or(0),
                           .deviceNumber = std::string(mount[2]),
                           .folder = MountTable::unescaped(mount[3]),
                           .path = MountTable::unescaped(mount[4]),
                           .type = MountTable::unescaped(fileSystem[0]),
                           .source = fileSystem.size() < 3 ? "" : MountTable::unescaped(fileSystem[1])};
}

} // namespace

bool MountTable::Row::isLocalDisk() const {
    if (type == "squashfs" || type.starts_with("fuse.") || source.starts_with("/dev/zram") ||
        source.starts_with("/dev/ram"))
        return false;
    return source.starts_with("/dev/") || type == "zfs";
}

bool MountTable::Row::sharesDeviceWith(const Row& other) const {
    return deviceNumber == other.deviceNumber || (isLocalDisk() && source == other.source);
}

MountTable MountTable::current() {
    return parse(Files::read("/proc/self/mountinfo", longestTable).value_or(""));
}

MountTable MountTable::parse(std::string_view mountinfo) {
    MountTable table;
    for (std::string_view line : Strings::split(mountinfo, '\n'))
        if (auto row = parseRow(line)) table.rows.push_back(std::move(*row));
    return table;
}

std::string MountTable::unescaped(std::string_view field) {
    std::string text;
    while (!field.empty()) {
        std::optional<unsigned char> byte;
        if (field.size() >= 4 && field[0] == '\\')
            byte = field[1] == 'x' ? Strings::wholeNumber<unsigned char>(field.substr(2, 2), 16)
                                   : Strings::wholeNumber<unsigned char>(field.substr(1, 3), 8);
        text += byte ? static_cast<char>(*byte) : field[0];
        field.remove_prefix(byte ? 4 : 1);
    }
    return text;
}

std::optional<MountTable::Row> MountTable::holding(const std::string& realPath) const {
    struct statx raw;
    if (::statx(AT_FDCWD, FileCalls::kernelPath(realPath), AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_MNT_ID, &raw) <
        0)
        return std::nullopt;
    if (raw.stx_mask & STATX_MNT_ID)
        if (const auto row = std::ranges::find(rows, raw.stx_mnt_id, &Row::id); row != rows.end()) return *row;

    // An old kernel gives no mount number, and a changed root has no row.
    Row innermost{.path = "/"};
    for (const Row& row : rows)
        if (Path::isAtOrInside(realPath, row.path) && row.path.size() >= innermost.path.size()) innermost = row;
    return innermost;
}
