#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where the desktop's Trash lies. A "Trash folder" is the one that holds the trashed items themselves; its parent
/// also holds the desktop's notes on them. These functions answer from text and create nothing.
namespace TrashFolder {

/// The Trash folder of the user with this home folder. It need not exist, nor lie inside the home folder.
std::string ofHome(const std::string& home);

/// Where the current user's Trash folder may lie on another mount: the shared Trash, then the user's own.
std::vector<std::string> candidatesOnMount(const std::string& mountPath);

/// Whether a folder of this name at the top of a mount is some user's Trash.
bool isMountTrashName(std::string_view name);

/// The Trash folder that is or holds the path: the home's, or any user's on a mount.
std::optional<std::string> holding(std::string_view path, const std::string& home);

} // namespace TrashFolder
