#include "platform/ui/qt/Accessibility.h"

#include "platform/ui/qt/HostWidget.h"
#include "platform/ui/qt/Paint.h"

#include <QAccessibleWidget>

#include <map>

namespace ui {

namespace {

QAccessibleInterface* interfaceFor(Node& node);

/// The nearest nodes inside that mean something to a screen reader. A field speaks through its own widget.
std::vector<Node*> elementsIn(Node& parent) {
    std::vector<Node*> elements;
    const bool isOneElement = parent.kind() == Kind::image;
    const bool readsItsTexts =
        parent.kind() != Kind::none && parent.kind() != Kind::dialog && parent.kind() != Kind::group;
    for (const auto& child : parent.children())
        child->walk([&](Node& node) {
            const Kind kind = node.kind();
            if (kind != Kind::none && kind != Kind::field && !(kind == Kind::text && readsItsTexts))
                elements.push_back(&node);
            return kind == Kind::none;
        });
    if (isOneElement) std::erase_if(elements, [](const Node* node) { return !node->isFocusable(); });
    return elements;
}

int indexIn(Node& parent, const QAccessibleInterface* child) {
    for (int index = 0; Node * element : elementsIn(parent)) {
        if (interfaceFor(*element) == child) return index;
        ++index;
    }
    return -1;
}

QAccessibleInterface* elementAt(Node& parent, int index) {
    const auto elements = elementsIn(parent);
    return index >= 0 && index < std::ssize(elements) ? interfaceFor(*elements[static_cast<std::size_t>(index)])
                                                      : nullptr;
}

QAccessibleInterface* childUnder(const QAccessibleInterface& parent, int x, int y) {
    for (int index = parent.childCount() - 1; index >= 0; --index)
        if (auto* child = parent.child(index); child && child->rect().contains(x, y)) return child;
    return nullptr;
}

class NodeInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit NodeInterface(Node& node) : node_(node) {}

    bool isValid() const override { return node_.host() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return isValid() ? widget().window()->windowHandle() : nullptr; }
    int childCount() const override { return static_cast<int>(elementsIn(node_).size()); }
    QAccessibleInterface* child(int index) const override { return elementAt(node_, index); }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexIn(node_, child); }
    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(*this, x, y); }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessibleInterface* parent() const override {
        for (Node* node = node_.parent(); node; node = node->parent())
            if (node->kind() != Kind::none) return interfaceFor(*node);
        return isValid() ? QAccessible::queryAccessibleInterface(&widget()) : nullptr;
    }

    QRect rect() const override {
        return isValid() ? toQt(node_.frameInWindow()).toRect().translated(widget().mapToGlobal(QPoint())) : QRect();
    }

    QString text(QAccessible::Text which) const override {
        // Getters may rely on conditions that hold again only once the bindings have run.
        if (Binding::anyPending()) return which == QAccessible::Name ? toQt(node_.text()) : QString();
        if (which == QAccessible::Name) return toQt(node_.accessibleName());
        if (which == QAccessible::Value) return toQt(node_.said(&Traits::value));
        if (which == QAccessible::Description) return toQt(node_.said(&Traits::hint));
        return which == QAccessible::Help ? toQt(node_.help()) : QString();
    }

    QAccessible::Role role() const override {
        static const std::map<Kind, QAccessible::Role> roles = {
            {Kind::text, QAccessible::StaticText},
            {Kind::image, QAccessible::Graphic},
            {Kind::button, QAccessible::Button},
            {Kind::checkBox, QAccessible::CheckBox},
            {Kind::radioButton, QAccessible::RadioButton},
            {Kind::progress, QAccessible::ProgressBar},
            {Kind::list, QAccessible::List},
            {Kind::row, QAccessible::ListItem},
            {Kind::dialog, QAccessible::Dialog},
            {Kind::group, QAccessible::Grouping},
        };
        const auto role = roles.find(node_.kind());
        return role == roles.end() ? QAccessible::Grouping : role->second;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.disabled = !node_.isEnabled();
        state.focusable = node_.isFocusable();
        state.focused = isValid() && node_.host()->focused() == &node_;
        state.checkable = node_.kind() == Kind::checkBox || node_.kind() == Kind::radioButton;
        state.checked = state.checkable && node_.isChecked() == true;
        state.checkStateMixed = state.checkable && !node_.isChecked();
        const std::optional<bool> chosen = node_.kind() == Kind::row ? node_.isChecked() : node_.isSelected();
        state.selectable = chosen.has_value();
        state.selected = chosen == true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        return node_.isFocusable() || node_.kind() == Kind::row ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && node_.isInside(node_.host()->scope())) node_.activate();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QWidget& widget() const { return node_.host()->surface().widget(); }

    Node& node_;
};

/// A node's interface is made when first asked for, and goes with the node.
QAccessibleInterface* interfaceFor(Node& node) {
    static std::map<const Node*, QAccessible::Id> ids;
    auto [entry, isNew] = ids.try_emplace(&node);
    if (isNew) {
        entry->second = QAccessible::registerAccessibleInterface(new NodeInterface(node));
        node.keep(std::shared_ptr<void>(nullptr, [entry](void*) {
            QAccessible::deleteAccessibleInterface(entry->second);
            ids.erase(entry);
        }));
    }
    return QAccessible::accessibleInterface(entry->second);
}

/// The window's nodes, followed by its real widgets.
class HostInterface final : public QAccessibleWidget {
public:
    explicit HostInterface(HostWidget& widget) : QAccessibleWidget(&widget, QAccessible::Pane), host_(widget.host()) {}

    int childCount() const override { return nodeCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(*this, x, y); }

    QAccessibleInterface* child(int index) const override {
        return index < nodeCount() ? elementAt(host_.root(), index) : QAccessibleWidget::child(index - nodeCount());
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child->object()) return nodeCount() + QAccessibleWidget::indexOfChild(child);
        return indexIn(host_.root(), child);
    }

    QAccessibleInterface* focusChild() const override {
        Node* node = host_.focused();
        return node && node->kind() != Kind::field ? interfaceFor(*node) : QAccessibleWidget::focusChild();
    }

private:
    int nodeCount() const { return static_cast<int>(elementsIn(host_.root()).size()); }

    Host& host_;
};

} // namespace

void installAccessibility() {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
        auto* widget = dynamic_cast<HostWidget*>(object);
        return widget ? new HostInterface(*widget) : nullptr;
    });
}

void announceFocus(Node& node) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(interfaceFor(node), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace ui
