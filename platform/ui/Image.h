#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace ui {

/// An unchanging bitmap, cheap to copy. It may be loaded on any thread.
class Image {
public:
    Image() = default;
    explicit Image(QImage image);

    /// Decodes a picture file, scaled down to at most `maxPixels` a side. Empty when it is no readable picture.
    static Image load(const std::string& path, int maxPixels);
    /// An icon of the desktop's theme, by name. Empty when there is none. Main thread only.
    static Image themeIcon(const std::string& name, int pixels);

    explicit operator bool() const { return image_ != nullptr; }
    Size pixelSize() const;
    /// 0xAARRGGBB, not premultiplied, row by row.
    std::vector<std::uint32_t> pixels() const;
    [[nodiscard]] bool savePng(const std::string& path) const;
    const QImage& native() const;

    bool operator==(const Image&) const = default;

private:
    std::shared_ptr<const QImage> image_;
};

} // namespace ui
