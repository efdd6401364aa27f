#pragma once

#include "platform/system/Files.h"
#include "platform/ui/Image.h"

/// What Quick Look can tell of a file.
struct FilePreview {
    std::expected<FileStatus, Errno> status;
    ui::Image picture;
    std::string text; ///< The beginning of a plain text, with "…" wherever it was cut.

    /// Reads little however large the file is, and nothing of what isn't a regular file. For any thread.
    static FilePreview read(const std::string& path);
};
