#pragma once

#include "core/developer/CatalogEntry.h"
#include "core/scan/FileTree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>

/// A local Maven repository is a cache only as far as Maven downloaded it. This looks for the libraries that may
/// exist nowhere else: installed, deployed, linked or copied in by hand.
namespace MavenRepository {

struct Limits {
    /// A repository with more download records is not read at all.
    std::size_t records = 20'000;
    std::int64_t bytesToHash = std::int64_t{1} << 30;
};

/// None when everything in the repository was downloaded; what could not be checked gives a caveat too. `home` is
/// the home folder the repository was found in.
std::optional<CatalogEntry::Caveat> caveat(const FileTree& tree, NodeId repository, const std::string& home,
                                           Limits limits = {}, std::stop_token stop = {});

} // namespace MavenRepository
