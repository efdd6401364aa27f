#pragma once

#include "platform/ui/View.h"

#include <list>
#include <vector>

class QPainter;

namespace ui {

class Host;

/// How small a node can be along one axis, how large it would like to be, and how large it can be.
struct Span {
    double min = 0;
    double ideal = 0;
    double max = 0;

    static Span exactly(double length) { return {length, length, length}; }
    static Span growing(double ideal = 0) { return {0, ideal, unlimited}; }
    double fit(double offered) const;
    Span plus(double length) const { return {min + length, ideal + length, max + length}; }
};

/// Where something of size `inner` lies when it is aligned in `outer`.
Rect aligned(Size inner, Rect outer, Align align);

struct PointerEvent {
    Point position; ///< In the receiving node's coordinates.
    int clicks = 1;
    bool control = false;
    bool shift = false;
};

/// What a node is to a screen reader.
enum class Kind { none, text, image, button, checkBox, radioButton, field, progress, list, row, dialog, group };

/// What modifiers have said of a node.
struct Traits {
    // Inherited by the nodes inside.
    Font font;
    std::optional<Color> color;
    std::optional<Color> tint;
    std::optional<int> lineLimit;
    std::optional<Elide> elide;
    std::optional<Align> textAlign;
    std::optional<ButtonStyle> buttonStyle;
    std::optional<ControlSize> controlSize;
    std::optional<bool> selectable;
    bool disabled = false;

    std::optional<int> priority;
    std::optional<LiveText> help;
    std::optional<LiveText> name;
    std::optional<LiveText> value;
    std::optional<LiveText> hint;
    std::optional<Live<bool>> selected;
    std::optional<Live<bool>> expanded;
    std::string shortcut;
    bool hidden = false;
    bool ignoresPointer = false;
    bool modal = false;
    bool autofocus = false;
    bool group = false;
};

/// One piece of a window's content. By itself it passes its size on to its children, which all cover it.
///
/// Layout asks for `widths()`, then for `heights(width)`, and then calls `place()`. The answers are kept until
/// `invalidate()`, so a change costs only the path to the root. Painting reads what layout has left, and nothing else.
class Node : public std::enable_shared_from_this<Node> {
public:
    using Pointer = std::shared_ptr<Node>;

    Node() = default;
    explicit Node(const View& child) { append(child.node()); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    Traits traits;

    // The tree.
    Node* parent() const { return parent_; }
    Host* host() const { return host_; }
    const std::vector<Pointer>& children() const { return children_; }
    void append(Pointer child);
    void setChildren(std::vector<Pointer> children);
    void mount(Host* host);
    bool isInside(const Node& ancestor) const;
    /// Grows whenever a node anywhere joins, leaves, shows, hides or changes, so that what is worked out from the
    /// tree can be kept until then.
    static std::uint64_t version() { return version_; }
    /// Visits the shown nodes, each before its children; `visit` answers whether to go into them.
    void walk(const std::function<bool(Node&)>& visit);

    template <class Type>
    Type* enclosing() const {
        for (Node* node = parent_; node; node = node->parent_)
            if (auto* found = dynamic_cast<Type*>(node)) return found;
        return nullptr;
    }

    // Following observed values.
    void follow(Action effect);
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }
    void whenMounted(Action action);

    /// Keeps `field` equal to the value, and calls `changed` when it differs.
    template <class T, class Field>
    void bind(Live<T> value, Field& field, void (Node::*changed)()) {
        if (value.isConstant()) {
            field = value();
            return;
        }
        follow([this, value = std::move(value), &field, changed] {
            T now = value();
            if (field == now) return;
            field = std::move(now);
            (this->*changed)();
        });
    }

    // Inherited style.
    Font font() const;
    Color foreground() const;
    bool isEnabled() const;

    template <class T>
    T inherited(std::optional<T> Traits::*trait, T fallback) const {
        for (const Node* node = this; node; node = node->parent_)
            if (node->traits.*trait) return *(node->traits.*trait);
        return fallback;
    }

    // Layout.
    Span widths();
    Span heights(double width);
    /// The size taken when offered this much.
    Size fit(Size offered);
    void place(Rect frame);
    void invalidate();
    void invalidateSubtree();
    const Rect& frame() const { return frame_; }
    Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
    Rect frameInWindow() const;
    /// What the clipping nodes around it let through, in its own coordinates.
    Rect viewport() const;
    bool isShown() const;
    /// Whether it takes no room and no spacing.
    virtual bool isEmpty() const;
    /// Whether the enclosing container lays out its children as its own.
    virtual bool isGroup() const { return false; }
    virtual int priority() const;
    virtual std::optional<double> firstBaseline() const;
    /// Called after every layout of the window, for nodes that asked the host for it.
    virtual void afterLayout() {}

    // Painting.
    void render(QPainter& painter, Rect dirty);
    void repaint();
    /// Where in the window its painting may reach, as far as the clipping nodes around it let it show, whether or not
    /// it is hidden itself.
    Rect paintedArea() const;
    virtual bool clips() const { return false; }
    virtual double focusRadius() const { return 6; }

    // Input. Presses, keys, scrolling and menus go from the innermost node outwards until one takes them.
    virtual Node* nodeAt(Point point);
    virtual bool isSolid() const { return traits.help.has_value(); }
    virtual bool press(const PointerEvent&) { return false; }
    virtual void drag(const PointerEvent&) {}
    virtual void release(const PointerEvent&) {}
    virtual void hover(std::optional<Point>) {}
    virtual bool scrollBy(double) { return false; }
    virtual bool scrollSidewaysBy(double) { return false; }
    virtual bool openMenu(Point) { return false; }
    virtual bool key(const std::string&) { return false; }
    /// Whether it acts on this key itself, before the control it wraps would.
    virtual bool claimsKey(const std::string&) const { return false; }
    virtual bool isFocusable() const { return false; }
    virtual bool takesFocusOnClick() const { return false; }
    virtual bool letsTabInside() const { return true; }
    virtual bool showsFocusRing() const { return true; }
    virtual void focusChanged(bool) { repaint(); }
    virtual void activate() {}
    /// What a screen reader is told has the focus while this node has it, such as a list's highlighted row; none while
    /// that is still to be made.
    virtual Node* accessibleFocus() { return this; }

    // What it says about itself.
    virtual Kind kind() const {
        if (traits.group) return Kind::group;
        return traits.name && !wrapsControl() ? Kind::image : Kind::none;
    }
    virtual std::string text() const { return {}; }
    virtual std::optional<bool> isChecked() const { return std::nullopt; }
    /// A trait set on it, or on the modifiers that wrap only it.
    std::string said(std::optional<LiveText> Traits::*trait) const;
    /// Whether it is the chosen one of several, when a modifier on it says so.
    std::optional<bool> isSelected() const;
    /// Whether what it opens is open, for a node that opens and closes something.
    std::optional<bool> isExpanded() const;
    /// How far along it is, from 0 to 1, for a node that shows progress; none while that is unknown.
    virtual std::optional<double> amount() const { return std::nullopt; }
    std::string accessibleName() const;
    /// The tooltip of the innermost node around it that has one.
    std::string help() const;

protected:
    virtual Span measureWidths();
    virtual Span measureHeights(double width);
    virtual void arrange();
    virtual void paint(QPainter&) {}
    virtual void paintChildren(QPainter& painter, Rect dirty);
    virtual void paintOver(QPainter&) {}
    virtual void mounted() {}
    virtual void unmounting() {}
    /// The colour it gives its content when no modifier on it says otherwise.
    virtual std::optional<Color> contentColor() const { return std::nullopt; }

    /// The children that take room, with groups opened up. Groups are made to cover this node.
    std::vector<Node*> items();

private:
    bool wrapsControl() const;
    Rect visibleThroughClips() const;
    void collectItems(Node& container, std::vector<Node*>& items);

    static inline std::uint64_t version_ = 0;

    Node* parent_ = nullptr;
    Host* host_ = nullptr;
    std::vector<std::shared_ptr<void>> kept_;
    std::vector<Pointer> children_;
    std::list<Binding> bindings_;
    std::vector<Action> mountActions_;
    Rect frame_;
    std::optional<Span> widths_;
    std::optional<Span> heights_;
    double measuredWidth_ = 0;
    bool needsArranging_ = true;
};

template <class Type, class... Arguments>
View makeView(Arguments&&... arguments) {
    return View(Node::Pointer(new Type(std::forward<Arguments>(arguments)...)));
}

} // namespace ui
