#include "platform/system/AppendFile.h"

#include "platform/base/Path.h"
#include "platform/system/linux/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

using FileCalls::failure;

std::expected<AppendFile, Errno> AppendFile::open(const std::string& path) {
    // Merely opening a device can have effects, so what is there is looked at first, and again once it is open.
    // A FIFO or a device is as much in the way as a folder.
    if (const auto there = Files::status(path); there && !there->isRegular() && !there->isLink())
        return failure(EISDIR);
    auto file = FileCalls::open(AT_FDCWD, path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (!file) return std::unexpected(file.error());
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
    FileCalls::unlink(AT_FDCWD, path);
}
