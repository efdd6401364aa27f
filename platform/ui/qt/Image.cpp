#include "platform/ui/Image.h"

#include "platform/ui/qt/Paint.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ui {

Image::Image(QImage image) {
    if (image.isNull()) return;
    image.setDevicePixelRatio(1);
    image_ = std::make_shared<const QImage>(std::move(image));
}

// Files are opened by the bytes of their path, which a QString could not hold.
Image Image::load(const std::string& path, int maxPixels) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(path.c_str(), "rbe"), std::fclose);
    QFile file;
    if (!stream || !file.open(stream.get(), QIODevice::ReadOnly)) return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (std::max(size.width(), size.height()) > maxPixels || reader.format() == "svg")
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return Image(reader.read());
}

Image Image::themeIcon(const std::string& name, int pixels) {
    return Image(QIcon::fromTheme(toQt(name)).pixmap(pixels).toImage());
}

Size Image::pixelSize() const {
    return image_ ? Size{static_cast<double>(image_->width()), static_cast<double>(image_->height())} : Size{};
}

std::vector<std::uint32_t> Image::pixels() const {
    const QImage plain = native().convertToFormat(QImage::Format_ARGB32);
    const auto* first = reinterpret_cast<const std::uint32_t*>(plain.constBits());
    return {first, first + static_cast<std::ptrdiff_t>(plain.width()) * plain.height()};
}

bool Image::savePng(const std::string& path) const {
    QBuffer png;
    if (!native().save(&png, "PNG")) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(png.data().constData(), png.data().size());
    file.close();
    return file.good();
}

const QImage& Image::native() const {
    static const QImage none;
    return image_ ? *image_ : none;
}

} // namespace ui
