#include "core/scan/StartupDiskLayout.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/Volumes.h"
#include "platform/system/Wording.h"

#include <set>

namespace {

using Part = StartupDiskLayout::Part;

constexpr std::int64_t smallestRemainder = 64 << 20;

struct HiddenVolume {
    std::string_view volume;
    const char* name;
    const char* detail;
};

constexpr HiddenVolume hiddenVolumes[] = {
    {"VM", "Swap & sleep image", "Memory that macOS moved to disk. It shrinks after a restart."},
    {"Preboot", "Boot files",
     "Files needed to start up and unlock your Mac, including parts of pending macOS updates."},
    {"Update", "macOS updates", "Files used while installing macOS updates."},
};

Part partFor(const StartupDiskLayout::Mount& mount, const std::vector<Part>& earlier) {
    Part part = Path::parent(mount.path) == "/System/Volumes"
                    ? StartupDiskLayout::describe(Path::lastComponent(mount.path))
                    : Part{mount.name, "A volume of its own on your startup disk, at " + mount.path +
                                           ". It shares the disk's free space."};
    if (std::ranges::find(earlier, part.name, &Part::name) != earlier.end()) part.name += " (" + mount.path + ")";
    part.bytes = mount.used;
    return part;
}

} // namespace

std::int64_t StartupDiskLayout::hiddenTotal() const {
    return sumOf(hiddenParts, &Part::bytes);
}

std::optional<StartupDiskLayout> StartupDiskLayout::current() {
    const auto root = StatFS::read("/");
    if (!root) return std::nullopt;

    std::vector<Mount> mounts;
    for (const Volumes::Mount& mount : Volumes::disks()) {
        if (StatFS::containerID(mount.source) != StatFS::containerID(root->device)) continue;
        if (const auto space = Volumes::space(mount.path))
            mounts.push_back({mount.path, mount.source, Volumes::describe(mount).name, space->used});
    }
    const auto volume = VolumeInfo::containing("/");
    return layout(*root, StatFS::read("/System/Volumes/Data"), std::move(mounts), volume ? volume->purgeable() : 0);
}

StartupDiskLayout StartupDiskLayout::layout(const StatFS& root, const std::optional<StatFS>& data,
                                            std::vector<Mount> mounts, std::int64_t purgeable) {
    StartupDiskLayout result{.capacity = root.capacity,
                             .available = root.available,
                             .purgeable = purgeable,
                             .systemVolume = root.volumeUsed,
                             .dataVolume = data ? data->volumeUsed : 0};
    std::set<std::string> counted{StatFS::volumeID(root.device)};
    if (data) counted.insert(StatFS::volumeID(data->device));

    std::ranges::stable_sort(mounts, {}, [](const Mount& mount) { return mount.path.size(); });
    for (const Mount& mount : mounts) {
        if (StatFS::containerID(mount.device) != StatFS::containerID(root.device) || mount.used < 1) continue;
        if (counted.insert(StatFS::volumeID(mount.device)).second)
            result.hiddenParts.push_back(partFor(mount, result.hiddenParts));
    }

    const std::int64_t rest = result.used() - result.systemVolume - result.dataVolume - result.hiddenTotal();
    if (rest > smallestRemainder)
        result.hiddenParts.push_back({Wording::local("Recovery, snapshots & other"),
                                      Wording::local("The recovery system, APFS snapshots (for example Time Machine's "
                                                     "local snapshots) and file system bookkeeping."),
                                      rest});
    std::ranges::stable_sort(result.hiddenParts, std::greater{}, &Part::bytes);
    return result;
}

Part StartupDiskLayout::describe(std::string_view volume) {
    for (const HiddenVolume& known : hiddenVolumes)
        if (known.volume == volume) return {known.name, known.detail};
    return {std::string(volume), "A system volume managed by macOS."};
}
