#include "core/scan/Exclusions.h"

#include "core/scan/NormalPath.h"
#include "core/scan/Place.h"
#include "core/scan/ScanTarget.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"
#include "platform/system/Volumes.h"

#include <algorithm>

namespace {

/// Each excluded folder as the walk will spell it, with its lower-case form.
std::map<std::string, std::string> shownPaths(const std::set<std::string>& paths) {
    std::map<std::string, std::string> shown;
    const auto insert = [&](const std::string& path) { shown.try_emplace(path, Unicode::lowercased(path)); };
    for (const std::string& path : paths) {
        const std::string tidy = ScanTarget::tidy(path);
        insert(ScanTarget::finderPath(tidy));
        std::ranges::for_each(ScanTarget::firmlinksInside(tidy), insert);
    }
    shown.erase("/");
    return shown;
}

std::string resolvedParent(const std::string& path) {
    const std::string parent(Path::parent(path));
    const auto real = Files::realPath(parent);
    if (!real) return parent;
    return withinDataVolume(*real) == "" ? *real : ScanTarget::finderPath(*real);
}

} // namespace

Exclusions::Exclusions(const std::set<std::string>& paths, const std::string& scanRoot, const std::string& home,
                       const FolderSource& source) {
    const auto shown = shownPaths(paths);
    const std::string lowerRoot = Unicode::lowercased(scanRoot);
    std::map<std::string, Names> namesByRealFolder;

    for (const auto& [path, lower] : shown) {
        add(lower);
        const bool isNested =
            std::ranges::any_of(shown, [&](const auto& other) { return Path::isInside(lower, other.second); });
        if (isNested || !mayLookUp(lower, lowerRoot, home)) continue;

        if (const auto status = Files::status(path); status && status->isFolder())
            identities_.insert(status->identity());
        const std::string parent = resolvedParent(path);
        const std::string name(Path::lastComponent(lower));
        add(Path::append(Unicode::lowercased(parent), name));
        namesByRealFolder[parent].insert(name);
    }
    addIdentities(namesByRealFolder, source);
}

void Exclusions::add(std::string_view lowerPath) {
    const std::string_view folder = Path::parent(lowerPath);
    namesByFolder_[std::string(folder)].emplace(Path::lastComponent(lowerPath));
    longestFolder_ = std::max(longestFolder_, folder.size());
}

void Exclusions::addIdentities(const std::map<std::string, Names>& namesByRealFolder, const FolderSource& source) {
    FolderContents contents;
    for (const auto& [folder, names] : namesByRealFolder) {
        contents.clear();
        FolderAtPath place(folder);
        source.read(place, contents);
        for (const PendingEntry& entry : contents.entries) {
            if (!hasAny(entry.flags, NodeFlags::directory) || entry.fileID == 0) continue;
            if (names.contains(Unicode::lowercased(entry.nameIn(contents.names))))
                identities_.insert({entry.device, entry.fileID});
        }
    }
}

const Exclusions::Names* Exclusions::namesIn(std::string_view folder) const {
    if (namesByFolder_.empty() || folder.size() > 3 * longestFolder_) return nullptr;
    const auto found = namesByFolder_.find(Unicode::lowercased(folder));
    return found == namesByFolder_.end() ? nullptr : &found->second;
}

bool Exclusions::mayLookUp(std::string_view path, std::string_view scanRoot, const std::string& home) {
    if (!Path::isInside(path, scanRoot) && Places::containing(Path::parent(path), home)) return false;
    const auto volume = Volumes::rootOf(path);
    return !volume || *volume == path || Path::isAtOrInside(scanRoot, *volume);
}
