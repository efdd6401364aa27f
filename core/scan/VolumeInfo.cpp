#include "core/scan/VolumeInfo.h"

#include "platform/base/Path.h"
#include "platform/system/Volumes.h"

namespace {

constexpr std::string_view diskPrefix = "disk";

std::optional<VolumeInfo> volumeOf(const Volumes::Mount& mount) {
    const auto space = Volumes::space(mount.path);
    if (!space || space->capacity < 1) return std::nullopt;
    const Volumes::Description description = Volumes::describe(mount);
    return VolumeInfo{
        .name = description.name,
        .mountPath = mount.path,
        .isStartup = mount.isStartup,
        .isInternal = description.isInternal.value_or(mount.isStartup),
        .isEjectable = description.isEjectable,
        .format = mount.fileSystem,
        .capacity = space->capacity,
        .available = space->available,
        .availableForImportantUsage = space->available,
    };
}

std::size_t endOfDigits(std::string_view text, std::size_t from) {
    return std::min(text.find_first_not_of("0123456789", from), text.size());
}

} // namespace

std::int64_t VolumeInfo::ownUsed() const {
    const auto figures = StatFS::read(mountPath);
    return figures ? figures->volumeUsed : used();
}

std::vector<VolumeInfo> VolumeInfo::mounted() {
    std::vector<VolumeInfo> volumes;
    for (const Volumes::Mount& mount : Volumes::disks())
        if (auto volume = volumeOf(mount)) volumes.push_back(std::move(*volume));
    std::ranges::stable_sort(volumes, {}, [](const VolumeInfo& volume) {
        return std::pair(!volume.isStartup, std::string_view(volume.name));
    });
    return volumes;
}

std::optional<VolumeInfo> VolumeInfo::containing(const std::string& path) {
    const auto mount = Volumes::holding(path);
    return mount ? volumeOf(*mount) : std::nullopt;
}

std::optional<StatFS> StatFS::read(const std::string& path) {
    const auto space = Volumes::space(path);
    if (!space) return std::nullopt;
    const auto mount = Volumes::holding(path);
    return StatFS{.capacity = space->capacity,
                  .available = space->available,
                  .volumeUsed = space->used,
                  .device = mount ? mount->source : ""};
}

std::string StatFS::containerID(std::string_view device) {
    const std::string name(Path::lastComponent(device));
    return name.starts_with(diskPrefix) ? name.substr(0, endOfDigits(name, diskPrefix.size())) : name;
}

std::string StatFS::volumeID(std::string_view device) {
    const std::string name(Path::lastComponent(device));
    const std::size_t containerEnd = containerID(device).size();
    return name.substr(0, name[containerEnd] == 's' ? endOfDigits(name, containerEnd + 1) : containerEnd);
}
