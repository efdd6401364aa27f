#include "platform/ui/qt/Menus.h"

#include "platform/base/Strings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/qt/Paint.h"

#include <QMenu>

namespace ui {

namespace {

QIcon symbolIcon(const std::string& symbol) {
    const Image image = render({14, 14}, 3, [&](Painter& painter, Size size) {
        painter.symbol(symbol, {0, 0, size.width, size.height}, Colors::primary);
    });
    return QPixmap::fromImage(image.native());
}

void addLine(QMenu& menu, const MenuItem& item, bool dialogIsOpen) {
    QAction* action = nullptr;
    if (item.items.empty()) {
        action = menu.addAction(menuTitle(item.title));
    } else {
        QMenu* submenu = menu.addMenu(menuTitle(item.title));
        fillMenu(*submenu, item.items, dialogIsOpen);
        action = submenu->menuAction();
    }
    action->setEnabled(item.enabled && (!dialogIsOpen || item.worksInDialogs || !item.items.empty()));
    action->setCheckable(item.checked.has_value());
    action->setChecked(item.checked.value_or(false));
    action->setShortcut(QKeySequence(toQt(item.shortcut)));
    if (!item.symbol.empty() && !item.checked) action->setIcon(symbolIcon(item.symbol));
    if (!item.help.empty()) action->setToolTip(tooltipText(item.help));
    QObject::connect(action, &QAction::triggered, [action, item] {
        // The tick shows what the owner says, not what was clicked.
        action->setChecked(item.checked.value_or(false));
        if (item.action) item.action();
    });
}

} // namespace

QString menuTitle(const std::string& title) {
    constexpr qsizetype longest = 80;
    QString text = toQt(Strings::shownText(title)).replace('\n', u'↵').replace('\t', ' ');
    if (text.size() > longest) text = text.left(longest / 2) + u'…' + text.right(longest / 2);
    return text.replace("&", "&&");
}

QString tooltipText(const std::string& text) {
    const QString wrapping = text.size() > 60 ? "pre-wrap" : "pre";
    return "<p style='white-space:" + wrapping + "'>" + toQt(Strings::shownText(text)).toHtmlEscaped() + "</p>";
}

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, bool dialogIsOpen) {
    for (QAction* old : menu.actions()) {
        menu.removeAction(old);
        (old->menu() ? static_cast<QObject*>(old->menu()) : old)->deleteLater();
    }
    menu.setToolTipsVisible(true);
    for (const MenuItem& item : items) {
        if (!item.shown) continue;
        if (item.title.empty())
            menu.addSeparator();
        else
            addLine(menu, item, dialogIsOpen);
    }
}

} // namespace ui
