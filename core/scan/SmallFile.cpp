#include "core/scan/SmallFile.h"

#include "core/scan/PlaceGate.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"

#include <algorithm>

namespace SmallFile {
namespace {

template <typename Value>
std::optional<Value> valueOf(std::expected<Value, Errno> outcome) {
    return outcome ? std::optional(std::move(*outcome)) : std::nullopt;
}

std::optional<std::string> bytesOf(const FileDescriptor& file, std::size_t limit, bool whole) {
    const auto status = Files::status(file);
    if (!status || !status->isRegular()) return std::nullopt;
    const auto size = static_cast<std::size_t>(status->size);
    if (whole && size > limit) return std::nullopt;
    return valueOf(Files::readUpTo(file, std::min(size, limit)));
}

/// Looks before opening, because merely opening a device can have effects.
std::optional<FileDescriptor> openRegularFile(const std::string& path) {
    const auto status = Files::status(path);
    return status && status->isRegular() ? valueOf(Files::openFileWithoutLinks(path)) : std::nullopt;
}

} // namespace

std::optional<std::string> read(const std::string& path, std::size_t limit, const std::string& home) {
    const PlaceGate::Resolution resolved = PlaceGate::shared().resolve(path, home);
    if (!resolved.isPath()) return std::nullopt;
    const auto file = openRegularFile(resolved.path);
    auto text = file ? bytesOf(*file, limit, true) : std::nullopt;
    if (!text || !Strings::isValidUtf8(*text)) return std::nullopt;
    return text;
}

std::optional<std::string> contents(FileDescriptor file, std::size_t limit, bool whole) {
    const auto bytes = bytesOf(file, limit, whole);
    return bytes ? std::optional(Strings::repairedUtf8(*bytes)) : std::nullopt;
}

std::optional<std::string> contentsWithoutLinks(const std::string& path, std::size_t limit, bool whole) {
    auto file = openRegularFile(path);
    return file ? contents(std::move(*file), limit, whole) : std::nullopt;
}

std::optional<std::string> linkTarget(const std::string& path) {
    return valueOf(Files::readLink(path));
}

} // namespace SmallFile
