#include "platform/ui/qt/Paint.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <map>
#include <string_view>

// Resources in a static library are linked only when something names them, from outside any namespace.
static void loadIcons() {
    Q_INIT_RESOURCE(symbols);
}

namespace ui {

namespace {

const std::map<std::string_view, const char*> icons = {
#include "platform/ui/Symbols.def"
};

QImage draw(const std::string& name, int pixels, QColor color) {
    loadIcons();
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(QString(":/symbols/%1.svg").arg(icons.at(hasSymbol(name) ? name : "questionmark.circle")))
        .render(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace

bool hasSymbol(const std::string& name) {
    return icons.contains(name);
}

void paintSymbol(QPainter& painter, Rect rect, const std::string& name, Color color) {
    static std::map<std::tuple<std::string, int, QRgb>, QImage> drawn;
    const int pixels = static_cast<int>(std::lround(rect.width * painter.device()->devicePixelRatioF()));
    if (name.empty() || pixels <= 0) return;
    QImage& image = drawn[{name, pixels, toQt(color).rgba()}];
    if (image.isNull()) image = draw(name, pixels, toQt(color));
    painter.drawImage(toQt(rect), image);
}

} // namespace ui
