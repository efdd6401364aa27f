#pragma once

#include <functional>
#include <string>
#include <string_view>

/// Every change that the file services make to a file system is shown here just before it is made, so that a test
/// can see the order of the changes and syncs, or act at one of them: swap a name, or end the process. A wrapper of
/// the file system in force (`FileSystem`) shows them, and can forget what a power cut would.
namespace FileSteps {

enum class Kind { create, write, sync, rename, unlink, makeFolder, link, attributes };

/// Names are relative to the open folder `folder` (-1 for none); a sync, a write or a change of the attributes of an
/// open file has no name. A link names the new name as a rename does.
struct Step {
    Kind kind = Kind::write;
    int folder = -1;
    std::string_view name;
    int newFolder = -1; ///< Where a rename or a link goes.
    std::string_view newName;
};

using Watcher = std::function<void(const Step&)>;

/// Replaces the watcher; an empty one stops watching. Set while no other thread changes files.
void watch(Watcher watcher);

/// The path an open descriptor stands for, with a name appended when there is one.
std::string pathOf(int folder, std::string_view name = {});

/// From now on in this process, keeps what it takes to undo each change to a folder's entries (an item made, renamed,
/// linked or removed) until the next sync that returns, as a journaling file system commits them all at once. What
/// is removed meanwhile is kept under another name in `aside`, a folder on the same file system.
void keepUnsynced(const std::string& aside);

/// Leaves the file system as a power cut now would: what was changed since the last sync that returned is undone,
/// the latest first. For a process that ends at once.
void forgetUnsynced();

} // namespace FileSteps
