#include "tests/support/DiskImage.h"

#include "platform/base/Strings.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <cstdio>
#include <filesystem>
#include <linux/loop.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string shellQuoted(const std::string& text) {
    return "'" + Strings::replaced(text, "'", "'\\''") + "'";
}

std::string outputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

} // namespace

bool runs(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<DiskImage> DiskImage::make(const std::vector<std::string>& command, const std::string& name,
                                         std::size_t size) {
    DiskImage disk;
    disk.image_ = TemporaryHome::scratch(name + ".img");
    fs::resize_file(TemporaryHome::write(disk.image_), size);
    std::string line;
    for (const std::string& word : command)
        line += shellQuoted(word) + ' ';
    if (!runs(line + shellQuoted(disk.image_))) return std::nullopt;
    disk.uuid_ = outputOf("blkid -p -s UUID -o value " + shellQuoted(disk.image_));
    if (disk.uuid_.empty() || !disk.attach()) return std::nullopt;
    return disk;
}

DiskImage::DiskImage(DiskImage&& other) noexcept
    : image_(std::move(other.image_)), device_(std::move(other.device_)), uuid_(std::move(other.uuid_)),
      loop_(std::exchange(other.loop_, -1)) {}

DiskImage::~DiskImage() {
    if (loop_ < 0) return;
    ::ioctl(loop_, LOOP_CLR_FD, 0);
    ::close(loop_);
}

bool DiskImage::attach() {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) return false;
    const int image = ::open(image_.c_str(), O_RDWR | O_CLOEXEC);
    // Another process may take the free device first.
    for (int attempt = 0; attempt < 16 && loop_ < 0 && image >= 0; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) break;
        const std::string device = "/dev/loop" + std::to_string(number);
        const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
        loop_config config{};
        config.fd = static_cast<__u32>(image);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (loop >= 0 && ::ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
            loop_ = loop;
            device_ = device;
        } else if (loop >= 0) {
            ::close(loop);
        }
    }
    if (image >= 0) ::close(image);
    ::close(control);
    return loop_ >= 0;
}

bool DiskImage::moveToAnotherDevice() {
    const int previous = std::exchange(loop_, -1);
    const bool isAttached = attach();
    ::ioctl(previous, LOOP_CLR_FD, 0);
    ::close(previous);
    return isAttached;
}

bool addUuidLink(const std::string& uuid, const std::string& device) {
    // The system's folder, or /dev, is never written to: the link goes into an empty folder of this namespace's own.
    if (!hasPrivateMounts()) {
        ADD_FAILURE() << "A link in /dev/disk/by-uuid is made only inside withPrivateMounts.";
        return false;
    }
    // A child's namespace is a copy of its parent's, and so is this.
    static bool hasOwnFolder = false;
    if (!hasOwnFolder) {
        if (!fs::exists("/dev/disk/by-uuid")) {
            // Made in a writable layer over /dev, since /dev itself is the system's in every namespace.
            const std::string layer = TemporaryHome::scratch("dev layer");
            fs::create_directories(layer);
            if (::mount("none", layer.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
            fs::create_directories(layer + "/upper");
            fs::create_directories(layer + "/work");
            const std::string options = "lowerdir=/dev,upperdir=" + layer + "/upper,workdir=" + layer + "/work";
            if (::mount("overlay", "/dev", "overlay", 0, options.c_str()) != 0) return false;
            std::error_code failed;
            if (!fs::create_directories("/dev/disk/by-uuid", failed)) return false;
        }
        if (::mount("none", "/dev/disk/by-uuid", "tmpfs", 0, "size=64k,mode=0755") != 0) return false;
        hasOwnFolder = true;
    }
    std::error_code failed;
    fs::remove("/dev/disk/by-uuid/" + uuid, failed);
    fs::create_symlink(device, "/dev/disk/by-uuid/" + uuid, failed);
    return !failed;
}

bool mountDisk(const DiskImage& disk, const std::string& type, const std::string& folder, const std::string& options) {
    fs::create_directories(folder);
    if (type.starts_with("mount.")) {
        const std::string extra = options.empty() ? "" : " -o " + shellQuoted(options);
        return runs(type + extra + ' ' + shellQuoted(disk.device()) + ' ' + shellQuoted(folder));
    }
    return ::mount(disk.device().c_str(), folder.c_str(), type.c_str(), 0,
                   options.empty() ? nullptr : options.c_str()) == 0;
}

void unmountDisk(const std::string& folder) {
    ::umount2(folder.c_str(), 0);
    std::error_code ignored;
    fs::remove(folder, ignored);
}
