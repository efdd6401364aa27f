#pragma once

#include "core/scan/FileTree.h"

#include <cstdint>
#include <span>
#include <string>

/// A file with hard links has its data once under several names: removing one name frees nothing while another
/// stays. The tree counts the data at one of the names.
namespace LinkedData {

/// The number of other names in the tree of the file at `node`, removed ones left out; 0 for a folder.
std::size_t otherNames(const FileTree& tree, NodeId node);

/// "Shares its data with 1 other name", or with so many; none for a file without other names.
std::optional<std::string> otherNamesNote(std::size_t otherNames);

/// Of the bytes that the tree counts at or below the chosen nodes, those that removing them all would not free:
/// the data of each file of which a name outside all of them stays. Costs in proportion to the tree's hard links,
/// not to what is chosen.
std::int64_t keptByOtherNames(const FileTree& tree, std::span<const NodeId> chosen);

} // namespace LinkedData
