#pragma once

#include "platform/system/Files.h"
#include "platform/system/NoFollow.h"

#include <functional>

/// The desktop's own Trash, so that the file manager shows and restores what was moved there.
/// `TrashFolder` says where it lies.
namespace Trash {

/// Where an item landed, and the `DeletionDate` of its info file exactly as written.
struct Landing {
    std::string path;
    std::string deletionDate;
};

/// Told where an item is about to land and the `DeletionDate` its info file will hold, before that info file is
/// written. False stops the move with ECANCELED.
using Announcement = std::function<bool(const std::string& trashedPath, const std::string& deletionDate)>;

/// Moves an item into the Trash of its own mount, never by copying and never replacing anything. `folder` is the
/// open folder that holds the item, `path` says where the item is: it names the item in the info file, and `item`
/// is the item itself, pinned when it was checked. The info file is written exclusively and synced, the item renamed,
/// and then both folders are synced; the folder the item left keeps its modification time. On failure the item is
/// where it was. What arrived is compared with `item`: where something else had been put in its place after the
/// check, that goes back where it was, its info file goes, and the move fails with `NoFollow::Replaced`.
std::expected<Landing, NoFollow::Error> moveInto(const FileDescriptor& folder, const std::string& path,
                                                 const FileDescriptor& item, const std::string& home,
                                                 const Announcement& announce = {});

/// The bytes of the info file of an item in an open Trash folder.
std::expected<std::string, Errno> readNote(const FileDescriptor& trashFolder, const std::string& name);

/// What the desktop's note on an item says.
struct Note {
    std::string path;         ///< Where the item came from: absolute, or on a mount relative to it.
    std::string deletionDate; ///< Exactly as written.
};
/// Nothing unless it says where the item came from.
std::optional<Note> parseNote(std::string_view bytes);

/// Creates the info file of a name exclusively with these bytes, and syncs it and the info folder.
std::expected<void, Errno> writeNote(const FileDescriptor& trashFolder, const std::string& name,
                                     std::string_view bytes);

/// Gives the info file of a name a second name, for another name of the same item, without writing it again: on a
/// disk with no free block left that still works. Syncs the info folder.
std::expected<void, Errno> linkNote(const FileDescriptor& trashFolder, const std::string& name,
                                    const std::string& newName);

/// Syncs the Trash folder and the folder of its info files.
void sync(const FileDescriptor& trashFolder);

/// Whether permissions let this item be taken out of its folder.
bool mayMoveOut(const std::string& path, const FileStatus& item);

/// Drops the desktop's note on an item that has left an open Trash folder, and syncs the info folder. While anything
/// is left of it, the note stays; with `bytes`, so does a note that holds anything else.
void forget(const FileDescriptor& trashFolder, const std::string& name);
void forget(const FileDescriptor& trashFolder, const std::vector<std::string>& names,
            std::optional<std::string_view> bytes);

/// Drops the notes whose items are gone, except fresh ones: their items may be on their way in.
void forgetVanished(const FileDescriptor& trashFolder);

/// What the note on an item in an open Trash folder says. Nothing when the item has no note, or none that can be read
/// and says where it came from.
std::optional<Note> noteOn(const FileDescriptor& trashFolder, const std::string& name);

/// When a path has the form of this user's Trash folder on a mount: where that mount begins. By text alone.
std::optional<std::string> mountOf(std::string_view trashFolder, std::uint32_t user);

} // namespace Trash
