#pragma once

#include "platform/system/Files.h"

#include <functional>
#include <variant>

/// Opening, measuring, moving and deleting without ever following a link. Every step is made relative to an open
/// folder, so neither a link, nor a folder swapped in meanwhile, nor a mount inside an item can lead the work out of
/// that item. Names may hold any bytes. An open folder is listed with `Files::names`.
namespace NoFollow {

/// Something was added to a folder after it was listed.
struct NotEmpty {};
/// Another disk, or another part of this one, is mounted inside.
struct OtherDisk {};
struct TooDeep {};
struct Locked {
    bool inside = false; ///< Something inside the item, rather than the item itself.
};
/// The item isn't the expected one.
struct Replaced {};
struct NotAFolder {
    std::string path; ///< Up to the component that isn't one.
    bool isLink = false;
};

using Error = std::variant<Errno, NotEmpty, OtherDisk, TooDeep, Locked, Replaced, NotAFolder>;

/// Whether the error is this system error.
inline bool isErrno(const Error& error, int code) {
    const auto* number = std::get_if<Errno>(&error);
    return number && number->code == code;
}

/// The components of an absolute path. Nothing for "/", and for a path with an empty, "." or ".." component.
std::optional<std::vector<std::string>> plainComponents(std::string_view path);

struct Opening {
    bool readable = false; ///< It is to be listed, not only to be the base of other calls.
    /// Folders that are missing on the way are made, the user's alone.
    bool creatingMissing = false;
    /// When set, a missing folder is made only inside a folder that it accepts; otherwise the opening fails with
    /// EACCES.
    std::function<bool(const FileStatus& folder)> mayMakeIn;
};

/// Opens "/" or a path of plain components. Fails with a system error or `NotAFolder`.
std::expected<FileDescriptor, Error> openFolder(const std::string& path, const Opening& opening = {});

/// The bytes allocated to an item and everything below it on that device. What can't be read counts 0.
std::int64_t allocatedSize(const std::string& name, const FileDescriptor& folder, std::uint64_t device);

/// The folder of a move whose modification time stays as it was just before, so that a move of ours doesn't show as
/// the user's activity there. It isn't given back where something else changed the folder after the move, nor where
/// the folder isn't the user's to set.
enum class KeptTime { neither, source, destination };

/// Renames an item; EEXIST when the new name is taken, EXDEV when it lies on another mount.
std::expected<void, Errno> moveWithoutReplacing(const FileDescriptor& folder, const std::string& name,
                                                const FileDescriptor& newFolder, const std::string& newName,
                                                KeptTime kept = KeptTime::neither);

/// Whether the name is that of a file which describes another, and may vanish together with it.
inline bool isCompanion(std::string_view name) {
    return name.starts_with("._");
}

/// What vanished, was moved away or was replaced during a removal.
enum class Moved { nothing, inside, item };

struct Removal {
    std::int64_t deleted = 0;   ///< Files, links and folders, the item itself included.
    std::optional<Error> error; ///< The first one met.
    Moved moved = Moved::nothing;
    /// What was moved inside was another item put in place of one that was listed, rather than one moved away.
    bool wasReplacedInside = false;

    bool isComplete() const { return !error && moved == Moved::nothing; }
};

/// Told the path, from the item's name down, of each entry that a removal is about to enter or unlink.
using Observer = std::function<void(const std::string& path)>;

/// Deletes an item for good, with everything inside it that lies on `device` and on the same mount. What can't be
/// deleted stays, with the folders around it, and the rest goes. With `expected`, no other item is touched.
Removal removeItem(const std::string& name, const FileDescriptor& folder, std::uint64_t device,
                   std::optional<FileIdentity> expected = std::nullopt, const Observer& observer = {});

} // namespace NoFollow
