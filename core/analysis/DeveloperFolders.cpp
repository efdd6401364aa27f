#include "core/analysis/DeveloperFolders.h"

#include "core/developer/DeveloperCatalog.h"
#include "platform/base/Path.h"
#include "platform/base/Unicode.h"

#include <algorithm>

DeveloperFolders::DeveloperFolders(const std::string& home) {
    for (const CatalogEntry& entry : DeveloperCatalog::entries())
        for (const std::string& path : entry.coveredPaths(home))
            folders_.push_back(Unicode::lowercased(path));
}

bool DeveloperFolders::cover(std::string_view path) const {
    const std::string lower = Unicode::lowercased(path);
    return std::ranges::any_of(folders_, [&](const std::string& folder) { return Path::isAtOrInside(lower, folder); });
}

bool DeveloperFolders::overlap(std::string_view path) const {
    const std::string lower = Unicode::lowercased(path);
    return cover(path) ||
           std::ranges::any_of(folders_, [&](const std::string& folder) { return Path::isInside(folder, lower); });
}
