#include "core/scan/ScanTarget.h"

#include "core/scan/NormalPath.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/Volumes.h"

namespace {

using Firmlink = ScanTarget::Firmlink;

const std::vector<Firmlink>& firmlinks() {
    static const std::vector<Firmlink> table = ScanTarget::readFirmlinks("/usr/share/firmlinks");
    return table;
}

std::optional<Firmlink> parseFirmlink(std::string_view line) {
    const auto fields = Strings::split(line, '\t');
    if (fields.size() != 2) return std::nullopt;
    const std::string_view shown = Strings::trimmed(fields[0]);
    const std::string_view data = Strings::trimmed(fields[1]);
    if (shown.size() < 2 || !shown.starts_with('/') || data.empty() || data.starts_with('/')) return std::nullopt;
    return Firmlink{ScanTarget::tidy(shown), ScanTarget::tidy(data).substr(1)};
}

std::string mountPathHolding(const std::string& path) {
    const auto mount = Volumes::holding(path);
    return mount ? mount->path : "/";
}

std::int64_t usedInodes(const std::string& path) {
    const auto space = Volumes::space(path);
    return space ? space->usedFileNodes : 0;
}

} // namespace

ScanTarget ScanTarget::startupDisk() {
    const auto mount = Volumes::holding("/");
    return {Kind::startupDisk, mount ? Volumes::describe(*mount).name : "Startup disk", "/", "/"};
}

ScanTarget ScanTarget::home(const std::string& home) {
    return {Kind::folder, "Home", home, mountPathHolding(home)};
}

ScanTarget ScanTarget::volume(const VolumeInfo& volume) {
    return volume.isStartup ? startupDisk() : ScanTarget{Kind::volume, volume.name, volume.mountPath, volume.mountPath};
}

ScanTarget ScanTarget::folder(const std::string& chosen) {
    const std::string canonical = canonicalPath(chosen);
    if (canonical == "/") return startupDisk();
    return {Kind::folder, Strings::repairedUtf8(Path::lastComponent(canonical)), canonical,
            mountPathHolding(canonical)};
}

std::optional<std::int64_t> ScanTarget::estimatedItemCount() const {
    if (kind == Kind::folder) return std::nullopt;
    const std::int64_t used =
        usedInodes(path) + (kind == Kind::startupDisk ? usedInodes(std::string(dataVolumePath)) : 0);
    return used < 1 ? std::nullopt : std::optional(used);
}

std::optional<std::int64_t> ScanTarget::mostItemCount() const {
    if (kind != Kind::folder) return estimatedItemCount();
    const std::int64_t used = usedInodes(path);
    return used < 1 ? std::nullopt : std::optional(used);
}

std::string ScanTarget::canonicalPath(const std::string& path) {
    return finderPath(Files::realPath(path).value_or(tidy(path)));
}

std::string ScanTarget::tidy(std::string_view path) {
    return Path::standardized("/" + std::string(path));
}

std::string ScanTarget::finderPath(std::string_view path) {
    const auto onDataVolume = withinDataVolume(path);
    if (!onDataVolume) return std::string(path);
    if (onDataVolume->empty()) return "/";

    for (const Firmlink& link : firmlinks())
        if (const auto rest = remainderIgnoringCase(*onDataVolume, "/" + link.dataPath))
            return link.path + std::string(*rest);
    return std::string(path);
}

std::vector<Firmlink> ScanTarget::readFirmlinks(const std::string& file) {
    constexpr std::size_t longestFile = 1 << 20;
    const std::string text = Files::read(file, longestFile).value_or("");

    std::vector<Firmlink> table;
    if (Strings::isValidUtf8(text))
        for (std::string_view line : Strings::lines(text))
            if (auto link = parseFirmlink(line)) table.push_back(std::move(*link));
    if (table.empty())
        for (std::string_view folder : Safety::firmlinkedRoots)
            table.push_back({std::string(folder), std::string(folder.substr(1))});

    std::ranges::stable_sort(table, std::greater{}, [](const Firmlink& link) { return link.dataPath.size(); });
    return table;
}

std::vector<std::string> ScanTarget::firmlinksInside(std::string_view path) {
    const auto folder = withinDataVolume(path);
    if (!folder || folder->empty()) return {};

    std::vector<std::string> shown;
    for (const Firmlink& link : firmlinks())
        if (!remainderIgnoringCase("/" + link.dataPath, *folder).value_or("").empty()) shown.push_back(link.path);
    return shown;
}
