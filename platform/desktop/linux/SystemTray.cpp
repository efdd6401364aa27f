#include "platform/desktop/linux/SystemTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {

/// Trays differ in whether they read markup, so the tooltip gets look-alikes of the characters that begin it.
QString withoutMarkup(const std::string& text) {
    return QString::fromStdString(text).replace('<', QChar(u'‹')).replace('>', QChar(u'›'));
}

class SystemTrayItem final : public TrayItem {
public:
    SystemTrayItem(std::function<void()> onClick, const std::vector<Tray::Command>& commands) {
        // Queued, so that a command runs once the menu has closed, and may remove the item.
        for (const auto& [title, action] : commands)
            QObject::connect(menu_.addAction(QString::fromStdString(title).replace('&', "&&")), &QAction::triggered,
                             &menu_, action, Qt::QueuedConnection);
        icon_.setContextMenu(&menu_);
        QObject::connect(&icon_, &QSystemTrayIcon::activated, [onClick](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) onClick();
        });
    }

    void show(const Look& look) override {
        const QImage image(reinterpret_cast<const uchar*>(look.pixels.data()), look.side, look.side,
                           QImage::Format_ARGB32);
        icon_.setIcon(QPixmap::fromImage(image.copy()));
        icon_.setToolTip(withoutMarkup(look.tooltip));
        menu_.setAccessibleName(QString::fromStdString(look.description));
        icon_.show();
    }

    Position position() const override {
        // A tray on the bus doesn't say where its items are.
        const QPoint point = icon_.geometry().isEmpty() ? QCursor::pos() : icon_.geometry().center();
        return {point.x(), point.y()};
    }

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace

bool SystemTray::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::unique_ptr<TrayItem> SystemTray::add(std::function<void()> onClick, const std::vector<Command>& menu) {
    return std::make_unique<SystemTrayItem>(std::move(onClick), menu);
}
