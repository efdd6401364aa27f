#include "platform/system/AppendFile.h"

#include "platform/base/Path.h"
#include "platform/system/linux/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

using FileCalls::failure;

namespace {

/// Room for a journal's next lines, which a deletion needs most when its disk has no free block left.
constexpr off_t room = 1 << 20;

/// Beside such files, an empty one that holds the room for the next: a file that isn't there yet takes its place.
std::string spareOf(const std::string& path) {
    return Path::append(Path::parent(path), ".journal room");
}

/// Makes the spare again when it was taken, where the disk has room. Its room lies past its end, so that whoever
/// reads the file that takes its place sees only the lines written there.
void keepRoom(const std::string& path) {
    const std::string spare = spareOf(path);
    const auto file = FileCalls::open(AT_FDCWD, spare, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (!file) return;
    if (FileCalls::allocate(file->get(), FALLOC_FL_KEEP_SIZE, 0, room) != 0) FileCalls::unlink(AT_FDCWD, spare);
}

/// A file that isn't there yet takes the spare's place, and with it the room held for it.
void takeRoom(const std::string& path) {
    const std::string spare = spareOf(path);
    const auto found = Files::status(spare);
    if (found && found->isRegular() && found->size == 0)
        std::ignore = FileCalls::renameWithoutReplacing(AT_FDCWD, spare, AT_FDCWD, path);
}

} // namespace

std::expected<AppendFile, Errno> AppendFile::open(const std::string& path) {
    // Merely opening a device can have effects, so what is there is looked at first, and again once it is open.
    // A FIFO or a device is as much in the way as a folder.
    const auto there = Files::status(path);
    if (there && !there->isRegular() && !there->isLink()) return failure(EISDIR);
    if (!there && there.error() == ENOENT) takeRoom(path);
    auto file = FileCalls::open(AT_FDCWD, path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (!file) return std::unexpected(file.error());
    keepRoom(path);
    const auto status = Files::status(*file);
    if (!status) return std::unexpected(status.error());
    if (!status->isRegular()) return failure(EISDIR);

    // Synced lines are of no use after a power cut unless the file's name has survived it too.
    FileCalls::syncFolder(std::string(Path::parent(path)));
    return AppendFile(std::move(*file), path, status->identity());
}

std::expected<void, Errno> AppendFile::append(std::string_view bytes) {
    if (const auto written = Files::writeAll(file_, bytes); !written) return written;
    return FileCalls::sync(file_.get(), /*dataOnly=*/true);
}

bool AppendFile::endsMidLine() const {
    const auto status = Files::status(file_);
    char last = '\n';
    return status && status->size > 0 && ::pread(file_.get(), &last, 1, status->size - 1) == 1 && last != '\n';
}

bool AppendFile::isStillInPlace() const {
    const auto status = Files::status(path_);
    return status && status->identity() == identity_;
}

void AppendFile::remove(const std::string& path) {
    if (FileCalls::unlink(AT_FDCWD, path) == 0) keepRoom(path);
}
