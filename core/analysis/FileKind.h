#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

/// What a file is, judged by its name. `all` is only a query value.
enum class FileKind { all, video, audio, image, archive, diskImage, virtualMachine, document, library, other };

inline constexpr std::array allFileKinds{
    FileKind::all,       FileKind::video,          FileKind::audio,    FileKind::image,   FileKind::archive,
    FileKind::diskImage, FileKind::virtualMachine, FileKind::document, FileKind::library, FileKind::other};

/// "Videos", "Music & audio" ...: the kind's label and identity.
std::string_view title(FileKind kind);
std::string_view symbol(FileKind kind);
/// The kind with exactly this title; none for any other text.
std::optional<FileKind> fileKindFromText(std::string_view title);

namespace LargeFiles {

/// A larger ".ts" file is a video stream.
inline constexpr std::int64_t largestTypeScriptFile = 10'000'000;

/// The kind for a lower-case extension without its dot, which may be empty. Never `all`.
FileKind classify(std::string_view extension, bool isPackage);

/// The same where the size is known, which tells a ".ts" video stream from TypeScript source.
FileKind classify(std::string_view extension, bool isPackage, std::int64_t bytes);

} // namespace LargeFiles
