#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// A file system made in an image file in the scratch folder and attached to a loop device, for tests that run
/// with private mounts (`withPrivateMounts`). The device is detached with this object.
class DiskImage {
public:
    /// Runs the command that makes the file system, with the image's path after its arguments. Nothing when this
    /// machine lacks the command or the loop devices; the test then skips aloud.
    static std::optional<DiskImage> make(const std::vector<std::string>& command, const std::string& name,
                                         std::size_t size = 128 << 20);
    DiskImage(DiskImage&& other) noexcept;
    DiskImage& operator=(DiskImage&&) = delete;
    ~DiskImage();

    /// "/dev/loop3"
    const std::string& device() const { return device_; }
    /// The file system's UUID as /dev/disk/by-uuid names it.
    const std::string& uuid() const { return uuid_; }

    /// Attaches the image to another loop device, as a disk plugged into another port is another device.
    bool moveToAnotherDevice();

private:
    DiskImage() = default;
    bool attach();

    std::string image_;
    std::string device_;
    std::string uuid_;
    int loop_ = -1;
};

/// Runs a command through the shell; whether it succeeded.
bool runs(const std::string& command);

/// Makes a link in /dev/disk/by-uuid as the system makes one for a disk, inside `withPrivateMounts` only. The folder is
/// an empty one that only this mount namespace sees, laid over the system's (and over /dev where that has none).
/// False where it can't be made.
bool addUuidLink(const std::string& uuid, const std::string& device);

/// Mounts the image's device at the folder, made if missing; through FUSE when `type` begins with "mount.".
bool mountDisk(const DiskImage& disk, const std::string& type, const std::string& folder,
               const std::string& options = "");
void unmountDisk(const std::string& folder);
