#include "tests/support/TemporaryHome.h"

#include "platform/base/Path.h"
#include "platform/system/UserFolders.h"
#include "tests/support/ScratchHome.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace TemporaryHome {
namespace {

std::string withParents(std::string_view item) {
    std::string absolute = path(item);
    fs::create_directories(Path::parent(absolute));
    return absolute;
}

void setOwnModified(const fs::path& item, Date date) {
    const timespec moment{.tv_sec = static_cast<std::time_t>(date)};
    const timespec times[] = {moment, moment};
    if (utimensat(AT_FDCWD, item.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::system_error(errno, std::generic_category(), item);
}

} // namespace

std::string path(std::string_view relative) {
    return Path::isAbsolute(relative) ? std::string(relative) : Path::append(ScratchHome::current().home(), relative);
}

std::string scratch(std::string_view relative) {
    return Path::append(ScratchHome::current().root(), relative);
}

std::string write(std::string_view file, std::string_view contents) {
    std::string absolute = withParents(file);
    std::ofstream stream;
    stream.exceptions(std::ios::failbit | std::ios::badbit);
    stream.open(absolute, std::ios::binary);
    stream << contents << std::flush;
    return absolute;
}

std::string writeBytes(std::string_view file, std::size_t size) {
    return write(file, std::string(size, 'x'));
}

std::string makeFolder(std::string_view folder) {
    fs::create_directories(path(folder));
    return path(folder);
}

std::string makeLink(std::string_view link, std::string_view target) {
    fs::create_symlink(target, withParents(link));
    return path(link);
}

std::optional<std::string> read(std::string_view file) {
    const std::ifstream stream(path(file), std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

bool exists(std::string_view item) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path(item), ignored));
}

void setModified(std::string_view item, Date date) {
    if (fs::is_directory(fs::symlink_status(path(item))))
        for (const auto& entry : fs::recursive_directory_iterator(path(item)))
            setOwnModified(entry.path(), date);
    setOwnModified(path(item), date);
}

void pretendHomeIs(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    UserFolders::reload();
}

} // namespace TemporaryHome
