#include "platform/ui/qt/HostWidget.h"

#include "platform/ui/qt/Accessibility.h"
#include "platform/ui/qt/Menus.h"
#include "platform/ui/qt/Paint.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace ui {

namespace {

constexpr double pointsPerWheelStep = 90;

Point fromQt(QPointF point) {
    return {point.x(), point.y()};
}

PointerEvent pointerEvent(const QMouseEvent& event, int clicks) {
    return {fromQt(event.position()), clicks, event.modifiers().testFlag(Qt::ControlModifier),
            event.modifiers().testFlag(Qt::ShiftModifier)};
}

std::string keyName(const QKeyEvent& event) {
    const QKeyCombination combination(event.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(event.key()));
    QString name = QKeySequence(combination).toString();
    return name.replace("Enter", "Return").replace("Esc", "Escape").replace("Pg", "Page").toStdString();
}

} // namespace

HostWidget::HostWidget(Action laidOut) : laidOut_(std::move(laidOut)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HostWidget::scheduleLayout() {
    noteChanges();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void HostWidget::schedulePaint(Rect rect) {
    noteChanges();
    update(toQt(rect).intersected(this->rect()).toAlignedRect());
}

void HostWidget::focusMoved(Node* node) {
    if (node && node->kind() == Kind::field) return;
    setFocus();
    if (node) announceFocus(*node);
}

void HostWidget::showMenu(const std::vector<MenuItem>& items, Point at) {
    if (std::ranges::none_of(items, [](const MenuItem& item) { return item.shown && !item.title.empty(); })) return;
    auto* menu = new QMenu(this);
    fillMenu(*menu, items);
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(mapToGlobal(QPointF(at.x, at.y)).toPoint());
    // The arrow keys start from the present choice.
    const auto lines = menu->actions();
    if (const auto chosen = std::ranges::find_if(lines, &QAction::isChecked); chosen != lines.end())
        menu->setActiveAction(*chosen);
}

void HostWidget::copyToClipboard(const std::string& text) {
    QApplication::clipboard()->setText(toQt(text));
}

bool HostWidget::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        host_.settle();
        laidOut_();
    } else if (event->type() == QEvent::ToolTip) {
        showTooltip(static_cast<QHelpEvent*>(event)->pos());
    } else {
        return QWidget::event(event);
    }
    return true;
}

void HostWidget::showTooltip(QPoint at) {
    host_.settle();
    const Node* node = host_.nodeAt(fromQt(at));
    const std::string help = node ? node->help() : "";
    QToolTip::showText(mapToGlobal(at), help.empty() ? QString() : tooltipText(help), this);
}

void HostWidget::resizeEvent(QResizeEvent*) {
    host_.resize({static_cast<double>(width()), static_cast<double>(height())});
    host_.settle();
}

void HostWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Small changes far apart are painted apart, rather than everything between them.
    for (const QRect& dirty : event->region()) {
        painter.setClipRect(dirty);
        host_.paint(painter, {static_cast<double>(dirty.x()), static_cast<double>(dirty.y()),
                              static_cast<double>(dirty.width()), static_cast<double>(dirty.height())});
    }
}

void HostWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    clicks_ = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    host_.settle();
    // The second half of a double click must not answer a dialog that the first half opened, or land behind it.
    const auto before = std::exchange(clickedScope_, host_.scope().weak_from_this());
    if (clicks_ == 1 || before.lock() == clickedScope_.lock()) host_.press(pointerEvent(*event, clicks_));
}

void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    host_.move(pointerEvent(*event, clicks_));
    if (QToolTip::isVisible()) showTooltip(event->pos());
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) host_.release(pointerEvent(*event, clicks_));
}

void HostWidget::leaveEvent(QEvent*) {
    host_.leave();
}

void HostWidget::wheelEvent(QWheelEvent* event) {
    // X11 reports pixels too, but in units of the driver's choosing.
    const bool hasPixels = !event->pixelDelta().isNull() && QGuiApplication::platformName() != "xcb";
    const QPointF delta = hasPixels ? QPointF(event->pixelDelta()) : event->angleDelta() / 120.0 * pointsPerWheelStep;
    // A tilted wheel, a sideways swipe or the wheel with Shift scrolls sideways; a swipe is never quite straight.
    const bool isAcross = std::abs(delta.x()) > std::abs(delta.y());
    const bool sideways = isAcross || event->modifiers().testFlag(Qt::ShiftModifier);
    const double distance = isAcross ? delta.x() : delta.y();
    // What no view of ours scrolls goes on to a scroll area around the window's content, where it has one.
    if (!host_.scroll(fromQt(event->position()), -distance, sideways)) event->ignore();
}

void HostWidget::contextMenuEvent(QContextMenuEvent* event) {
    host_.openMenu(event->reason() == QContextMenuEvent::Mouse ? std::optional(fromQt(event->pos())) : std::nullopt);
}

void HostWidget::keyPressEvent(QKeyEvent* event) {
    // A held key must not answer the dialog that its first press opened.
    const std::string key = keyName(*event);
    if (event->isAutoRepeat() && (key == "Return" || key == "Space" || key == "Escape")) return;
    event->setAccepted(host_.key(key));
}

void HostWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Back in the window, a screen reader hears the control that has the focus rather than the window.
    retellFocus(host_);
}

bool HostWidget::focusNextPrevChild(bool next) {
    host_.moveFocus(next);
    return true;
}

} // namespace ui
