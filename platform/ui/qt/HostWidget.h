#pragma once

#include "platform/ui/nodes/Host.h"

#include <QWidget>

namespace ui {

/// The widget that shows a host's nodes and hands them Qt's events.
class HostWidget final : public QWidget, public Surface {
public:
    /// `laidOut` runs after the layouts that the nodes asked for.
    explicit HostWidget(Action laidOut);

    Host& host() { return host_; }

private:
    QWidget& widget() override { return *this; }
    void scheduleLayout() override;
    void schedulePaint(Rect rect) override;
    void focusMoved(Node* node) override;
    void showMenu(const std::vector<MenuItem>& items, Point at) override;
    void copyToClipboard(const std::string& text) override;

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    void showTooltip(QPoint at);

    Action laidOut_;
    int clicks_ = 1;
    std::weak_ptr<Node> clickedScope_;
    Host host_{*this};
};

} // namespace ui
