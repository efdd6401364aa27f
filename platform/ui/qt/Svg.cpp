#include "platform/ui/Svg.h"

#include <QPainter>
#include <QSvgRenderer>

namespace ui {

Image renderSvg(std::string_view document, int pixels) {
    QSvgRenderer renderer(QByteArray(document.data(), std::ssize(document)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (!renderer.isValid() || image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return Image(std::move(image));
}

} // namespace ui
