#pragma once

#include "platform/ui/nodes/Node.h"

#include <deque>

class QWidget;

namespace ui {

class Layer;

/// What a host needs of the widget that shows it.
class Surface {
public:
    virtual QWidget& widget() = 0;
    virtual void scheduleLayout() = 0;
    virtual void schedulePaint(Rect rect) = 0;
    virtual void focusMoved(Node* node) = 0;
    virtual void showMenu(const std::vector<MenuItem>& items, Point at) = 0;
    virtual void copyToClipboard(const std::string& text) = 0;

protected:
    ~Surface() = default;
};

/// The nodes of one window: lays them out, paints them, and decides which gets the pointer and the keyboard.
class Host {
public:
    explicit Host(Surface& surface);
    ~Host();

    /// The host the user last worked in, else the oldest.
    static Host* current();
    void makeCurrent();

    Surface& surface() const { return surface_; }
    Node& root() const { return *root_; }
    void setContent(const View& content);
    /// The content's ideal size; a given width other than 0 is kept.
    Size idealSize(double width);
    /// The least size the content can be laid out in.
    Size leastSize();

    // Layout and painting.
    void resize(Size size);
    void requestLayout();
    /// Brings the views up to date with the observed values, and lays them out.
    void settle();
    void callAfterLayouts(Node& node);
    void repaint(Rect rect);
    /// A node's content or size changed: what it covers now, and again once laid out, is painted anew.
    void changed(Node& node);
    /// Layout moved or resized something here, in window coordinates: painted at the end of the layout.
    void damage(Rect rect);
    void paint(QPainter& painter, Rect dirty);

    // Sheets, dialogs and popovers.
    void present(std::shared_ptr<Layer> layer);
    void dismiss(Layer& layer);
    std::vector<Layer*> layers() const;
    void addModal(Node& node);
    /// The node inside which input is allowed: the uppermost modal one, else the root.
    Node& scope() const;
    /// Whether a sheet, dialog or modal overlay is open. Observed.
    bool isModal() const { return isModal_.get(); }

    // Pointer, in window coordinates.
    Node* nodeAt(Point point) const;
    void press(PointerEvent event);
    void move(PointerEvent event);
    void release(PointerEvent event);
    void leave();
    /// Whether a view under the point scrolled.
    bool scroll(Point at, double distance, bool sideways = false);
    void openMenu(std::optional<Point> at);

    // Keyboard.
    bool key(const std::string& key);
    void moveFocus(bool forward);
    /// Moves the focus to the next or previous control inside the node, if the focus is in it and isn't at its end.
    void moveFocus(bool forward, Node& within);
    void focus(Node* node, bool visibly);
    /// Gives the first focusable node in it the focus once it has one, unless the user moves the focus first.
    void focusSoon(Node& node);
    Node* focused() const;
    bool isFocusVisible() const { return isFocusVisible_; }

private:
    using Weak = std::weak_ptr<Node>;

    void layOut();
    void showWaitingLayers();
    void followScope();
    void updateHover();
    void paintDamage();
    std::vector<Node*> focusOrder(Node& within) const;
    Node& whereFocusWas() const;
    bool pressShortcut(const std::string& key);

    Surface& surface_;
    Node::Pointer root_;
    Size size_;
    bool needsLayout_ = false;
    bool isLayingOut_ = false;
    std::vector<Weak> followers_;
    std::vector<Weak> changed_;
    std::vector<Rect> damaged_;
    std::vector<Weak> modals_;
    std::deque<std::shared_ptr<Layer>> waiting_;
    Observed<bool> isModal_{false};

    std::optional<Point> pointer_;
    std::vector<Weak> hovered_;
    Weak pressed_;
    Weak focused_;
    std::vector<Weak> aroundLastFocus_; ///< Innermost first.
    Weak focusWanted_;
    std::vector<Weak> focusBeforeModals_;
    bool isFocusVisible_ = false;
    bool isFocusLost_ = false; ///< What had the focus before a modal node went, and one near it is to take it.
};

} // namespace ui
