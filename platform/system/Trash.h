#pragma once

#include "platform/system/Files.h"

/// The desktop's own Trash, so that the file manager shows and restores what was moved there.
/// `TrashFolder` says where it lies.
namespace Trash {

/// Moves an item into the Trash of its own mount, never by copying and never replacing anything. No folder on the
/// way to `path` may be a link. Returns where it landed; on failure the item is where it was.
std::expected<std::string, Errno> moveInto(const std::string& path, const std::string& home);

/// Whether permissions let this item be taken out of its folder.
bool mayMoveOut(const std::string& path, const FileStatus& item);

/// Drops the desktop's note on an item that has left an open Trash folder. While anything is left of it, the note
/// stays.
void forget(const FileDescriptor& trashFolder, const std::string& name);

/// Drops the notes whose items are gone, except fresh ones: their items may be on their way in.
void forgetVanished(const FileDescriptor& trashFolder);

/// What the desktop's note on an item in an open Trash folder says.
struct Note {
    std::string path;         ///< Where the item came from: absolute, or on a mount relative to it.
    std::string deletionDate; ///< Exactly as written.
};

/// Nothing when the item has no note, or none that can be read and says where it came from.
std::optional<Note> noteOn(const FileDescriptor& trashFolder, const std::string& name);

/// When a path has the form of this user's Trash folder on a mount: where that mount begins. By text alone.
std::optional<std::string> mountOf(std::string_view trashFolder, std::uint32_t user);

} // namespace Trash
