#pragma once

#include "platform/system/Files.h"

/// A file that only grows, and whose every addition is on the disk before the next. A file made anew finds room
/// for its first lines kept beside it ahead of time, so that it can be written on a disk with no free block left.
class AppendFile {
public:
    /// Opens or creates it. Anything at that name but a regular file is refused, a link included (ELOOP); a
    /// folder, a FIFO or a device with EISDIR, never waiting for it. Keeps room ahead for the next file made there.
    static std::expected<AppendFile, Errno> open(const std::string& path);

    std::expected<void, Errno> append(std::string_view bytes);

    /// Whether there is a last byte and it isn't a line feed.
    bool endsMidLine() const;

    /// False once the file was deleted, moved or replaced.
    bool isStillInPlace() const;

    /// Removes such a file by name, if there is one, and keeps room ahead for the next while the disk has some.
    static void remove(const std::string& path);

    /// What a reader takes of such a file: its whole lines. A last line without its line feed was never on the disk
    /// whole (a power cut tore it before its sync, or left zeros in its place), so it is the file's end.
    static std::string_view wholeLines(std::string_view bytes) { return bytes.substr(0, bytes.rfind('\n') + 1); }

private:
    AppendFile(FileDescriptor file, std::string path, FileIdentity identity)
        : file_(std::move(file)), path_(std::move(path)), identity_(identity) {}

    FileDescriptor file_;
    std::string path_;
    FileIdentity identity_;
};
