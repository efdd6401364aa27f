#pragma once

#include "core/python/Budget.h"
#include "core/scan/FileTree.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PythonRecords {

inline constexpr std::size_t projectFileLimit = 8'000'000;
inline constexpr std::size_t environmentFileLimit = 65'536;

/// The text of a file of the tree, read through the place gate for the home folder `home`, without a byte-order mark.
/// None for a folder, and for a file that is longer than `limit`, is not UTF-8, can't be read or would have to be
/// fetched from the cloud.
std::optional<std::string> contents(NodeId file, const FileTree& tree, std::size_t limit, const std::string& home);

/// `contents` of a project file, charged to the budget.
std::optional<std::string> projectFileContents(NodeId file, const FileTree& tree, const std::string& home,
                                               Budget& budget);

/// The child of that name, unless it is a folder.
std::optional<NodeId> childFile(NodeId folder, std::string_view name, const FileTree& tree);

/// The child of that name, if it is a folder.
std::optional<NodeId> childFolder(NodeId folder, std::string_view name, const FileTree& tree);

/// The folder's files that are named like requirements files, but for requirements.txt itself, sorted by name.
std::vector<NodeId> otherRequirementFiles(NodeId folder, const FileTree& tree);

} // namespace PythonRecords
