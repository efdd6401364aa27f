#include "app/components/FileIcon.h"

#include "app/components/IconCache.h"
#include "app/components/Theme.h"
#include "core/analysis/FileKind.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/FileTypes.h"
#include "platform/system/RunningApps.h"
#include "platform/ui/Canvas.h"

#include <cmath>

using namespace ui;

namespace {

struct GenericIcon {
    const char* symbol;
    Color color;
};

GenericIcon fileIcon(FileTypes::Category category) {
    using enum FileTypes::Category;
    switch (category) {
    case video: return {"doc.video.fill", Theme::paletteColor(0)};
    case audio: return {"doc.audio.fill", Theme::paletteColor(3)};
    case image: return {"doc.image.fill", Theme::paletteColor(1)};
    case archive: return {"doc.zipper.fill", Theme::paletteColor(4)};
    case diskImage: return {"opticaldiscdrive.fill", Colors::gray};
    case code: return {"doc.code.fill", Colors::gray};
    case document: break;
    }
    return {"doc.text.fill", Theme::paletteColor(2)};
}

GenericIcon genericIcon(const std::string& path, bool isDirectory) {
    const std::string extension = Strings::asciiLowercased(Path::extension(path));
    if (extension == "app" || RunningApps::isAppEntry(path)) return {"square.grid.2x2.fill", Theme::paletteColor(7)};
    if (isDirectory) return {"folder.fill", Theme::folder};
    if (LargeFiles::classify(extension, /*isPackage=*/false) == FileKind::virtualMachine)
        return {"internaldrive.fill", Colors::gray};
    const auto category = FileTypes::category(extension);
    return category ? fileIcon(*category) : GenericIcon{"doc.fill", Colors::gray};
}

} // namespace

View FileIcon(LiveText path, Live<bool> isDirectory, double size) {
    const auto draw = [=](Painter& painter, Size) {
        const Rect rect{0, 0, size, size};
        const std::string file = path();
        if (const Image icon = IconCache::icon(file)) return painter.image(icon, rect);
        const GenericIcon generic = genericIcon(file, isDirectory());
        painter.symbol(generic.symbol, rect.inset(std::floor(size / 18)), generic.color);
    };
    return Canvas(draw).size(size, size);
}
