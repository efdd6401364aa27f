#pragma once

#include <functional>
#include <string>
#include <string_view>

/// Every change that the file services make to a file system is announced here just before it is made, so that a
/// test can see the order of the changes and syncs, or act at one of them: swap a name, or end the process.
namespace FileSteps {

enum class Kind { create, write, sync, rename, unlink, makeFolder, link, attributes };

/// Names are relative to the open folder `folder` (-1 for none); a sync, a write or a change of the attributes of an
/// open file has no name. A link names the new name as a rename does.
struct Step {
    Kind kind = Kind::write;
    int folder = -1;
    std::string_view name;
    int newFolder = -1; ///< Where a rename goes.
    std::string_view newName;
};

using Watcher = std::function<void(const Step&)>;

/// Replaces the watcher; an empty one stops watching. For tests, set while no other thread changes files.
void watch(Watcher watcher);

/// Called by the file services before each change.
void announce(const Step& step);

/// The path an open descriptor stands for, with a name appended when there is one.
std::string pathOf(int folder, std::string_view name = {});

} // namespace FileSteps
