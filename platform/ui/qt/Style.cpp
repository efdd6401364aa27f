#include "platform/ui/qt/Style.h"

#include "platform/ui/qt/Paint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

namespace ui {

namespace {

Rect fromQt(QRectF rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

/// Fusion, with flat menus that match the nodes.
class FlatStyle final : public QProxyStyle {
public:
    FlatStyle() : QProxyStyle("Fusion") {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_MenuHMargin || metric == PM_MenuVMargin || metric == PM_ToolTipLabelFrameWidth) return 4;
        if (metric == PM_MenuBarHMargin) return 3;
        if (metric == PM_MenuBarItemSpacing || metric == PM_MenuBarVMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_UnderlineShortcut || hint == SH_EtchDisabledText || hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && type == CT_MenuBarItem) return {size.width() + 18, 26};
        if (!item || type != CT_MenuItem) return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) return {40, 9};
        return {size.width() + indent(*item) + (item->text.contains('\t') ? 44 : 28), 25};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelMenu || element == PE_PanelTipLabel) {
            const PaintState state(*painter);
            painter->setRenderHint(QPainter::Antialiasing);
            fillRect(*painter, fromQt(option->rect), Colors::raised);
            strokeRect(*painter, fromQt(option->rect), Colors::primary.opacity(0.2));
        } else if (element != PE_FrameMenu) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const PaintState state(*painter);
        painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (item && element == CE_MenuItem)
            drawMenuItem(*item, *painter);
        else if (item && (element == CE_MenuBarItem || element == CE_MenuBarEmptyArea))
            drawBarItem(*item, *painter);
        else if (element != CE_MenuEmptyArea)
            QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static constexpr int textFlags = Qt::AlignVCenter | Qt::TextHideMnemonic | Qt::TextSingleLine;

    static int indent(const QStyleOptionMenuItem& item) {
        return item.menuHasCheckableItems || item.maxIconWidth > 0 ? 28 : 10;
    }

    static void drawBarItem(const QStyleOptionMenuItem& item, QPainter& painter) {
        const Rect rect = fromQt(item.rect);
        fillRect(painter, rect, Colors::bar);
        fillRect(painter, {rect.x, rect.bottom() - 1, rect.width, 1}, Colors::separator);
        if (item.state & State_Selected) fillRect(painter, rect.inset(2), Colors::primary.opacity(0.1), 5);
        painter.setPen(toQt(Colors::primary));
        painter.drawText(item.rect, textFlags | Qt::AlignHCenter, item.text);
    }

    static void drawMenuItem(const QStyleOptionMenuItem& item, QPainter& painter) {
        const Rect rect = fromQt(item.rect);
        const double middle = rect.center().y;
        if (item.menuItemType == QStyleOptionMenuItem::Separator)
            return fillRect(painter, {rect.x + 8, rect.y + 4, rect.width - 16, 1}, Colors::separator);
        const bool isEnabled = item.state & State_Enabled;
        const bool isLit = isEnabled && item.state & State_Selected;
        const Color color = isLit ? Colors::white : Colors::primary.opacity(isEnabled ? 1 : 0.35);
        if (isLit) fillRect(painter, rect, Colors::accent, 5);
        const Rect mark{rect.x + 7, std::floor(middle - 7), 14, 14};
        if (item.checked)
            paintSymbol(painter, mark, "checkmark", color);
        else
            item.icon.paint(&painter, toQt(mark).toRect(), Qt::AlignCenter,
                            isEnabled ? QIcon::Normal : QIcon::Disabled);
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
            paintSymbol(painter, {rect.right() - 18, std::floor(middle - 5), 10, 10}, "chevron.right", color);
        const QRect text = item.rect.adjusted(indent(item), 0, -10, 0);
        painter.setPen(toQt(color));
        painter.drawText(text, textFlags, item.text.section('\t', 0, 0));
        painter.setPen(toQt(color.opacity(0.6)));
        painter.drawText(text, textFlags | Qt::AlignRight, item.text.section('\t', 1));
    }
};

} // namespace

void installStyle() {
    QApplication::setStyle(new FlatStyle);
    QFont font = QApplication::font();
    if (QFontDatabase::hasFamily("Inter")) font = QFont("Inter");
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    QApplication::setFont(font);
    for (const char* widget : {"QMenu", "QMenuBar"})
        QApplication::setFont(font, widget);
    font.setPixelSize(12);
    QToolTip::setFont(font);
}

void applyColorsToWidgets() {
    constexpr std::pair<QPalette::ColorRole, Color> roles[] = {
        {QPalette::Base, Colors::control},       {QPalette::AlternateBase, Colors::window},
        {QPalette::ToolTipBase, Colors::raised}, {QPalette::ToolTipText, Colors::primary},
        {QPalette::Highlight, Colors::accent},   {QPalette::HighlightedText, Colors::white},
        {QPalette::Link, Colors::accent},        {QPalette::PlaceholderText, Colors::tertiary},
    };
    QPalette palette(toQt(Colors::control), toQt(Colors::window));
    for (const auto& [role, color] : roles)
        palette.setColor(role, toQt(color));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, toQt(Colors::primary));
        palette.setColor(QPalette::Disabled, role, toQt(Colors::tertiary));
    }
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

} // namespace ui
