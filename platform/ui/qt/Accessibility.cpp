#include "platform/ui/qt/Accessibility.h"

#include "platform/base/Strings.h"
#include "platform/ui/qt/HostWidget.h"
#include "platform/ui/qt/Paint.h"

#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/Layer.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace ui {

namespace {

QAccessibleInterface* interfaceFor(Node& node);

/// A screen reader is given what the screen shows: names with their invisible controls written out.
QString shown(const std::string& text) {
    return toQt(Strings::shownText(text));
}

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

/// A node's elements, worked out again only once the tree has changed: a screen reader asks for every child of a list
/// in turn, and for each child's place in it.
class Elements {
public:
    const std::vector<Node*>& of(Node& parent) {
        if (version_ != Node::version()) {
            version_ = Node::version();
            elements_ = elementsIn(parent);
            indexes_.clear();
        }
        return elements_;
    }

    int indexOf(Node& parent, const Node* element) {
        const auto& elements = of(parent);
        if (indexes_.empty())
            for (int index = 0; Node * each : elements)
                indexes_.emplace(each, index++);
        const auto found = indexes_.find(element);
        return found == indexes_.end() ? -1 : found->second;
    }

    QAccessibleInterface* at(Node& parent, int index) {
        const auto& elements = of(parent);
        return index >= 0 && index < std::ssize(elements) ? interfaceFor(*elements[static_cast<std::size_t>(index)])
                                                          : nullptr;
    }

private:
    std::uint64_t version_ = ~std::uint64_t(0);
    std::vector<Node*> elements_;
    std::unordered_map<const Node*, int> indexes_;
};

QAccessibleInterface* childUnder(const QAccessibleInterface& parent, int x, int y) {
    for (int index = parent.childCount() - 1; index >= 0; --index)
        if (auto* child = parent.child(index); child && child->rect().contains(x, y)) return child;
    return nullptr;
}

/// What a screen reader was last told of a node, to tell it what has changed since.
struct Told {
    QString name;
    QString description;
    QString value;
    QAccessible::State state;
    std::vector<Node*> elements;
};

using Clock = std::chrono::steady_clock;

/// Changes are told at most this often, so that a scan's progress doesn't flood the bus.
constexpr auto changesInterval = std::chrono::milliseconds(100);
/// A node's name, description or value, which may keep moving as a scan's figures do, is told at most this often.
constexpr auto wordsInterval = std::chrono::milliseconds(250);

class NodeInterface;
std::set<NodeInterface*>& interfaces() {
    static std::set<NodeInterface*> all;
    return all;
}

void tellChangesSoon();

/// Sends an event onto the accessibility bus through the toolkit's own connection, for what its bridge leaves out:
/// a description's text, and the expanded and mixed states.
void sendEvent(QAccessibleInterface& element, const char* type, const QString& detail, int set, const QVariant& data) {
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return;
    QDBusMessage message =
        QDBusMessage::createSignal("/org/a11y/atspi/accessible/" + QString::number(QAccessible::uniqueId(&element)),
                                   QStringLiteral("org.a11y.atspi.Event.Object"), QString::fromLatin1(type));
    message.setArguments({detail, set, 0, QVariant::fromValue(QDBusVariant(data)), QVariantMap()});
    bus.send(message);
}

/// What was last said where the focus is, which is that element's description until the focus leaves it.
struct Announcement {
    std::weak_ptr<Node> at;
    QString text;
    bool isWaiting = false; ///< For the element that gets the focus next, said with it.
    Host* host = nullptr;   ///< Where the focus is to be found for it, while none has it.
    bool isTold = false;

    /// Whether it is still to be said, as what had the focus went with the change that it tells of.
    bool isOrphan() const { return !text.isEmpty() && !isTold && (isWaiting || at.expired()); }
};

Announcement& announcement() {
    static Announcement said;
    return said;
}

std::map<const Node*, QAccessible::Id>& ids() {
    static std::map<const Node*, QAccessible::Id> all;
    return all;
}

class NodeInterface final : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleValueInterface {
public:
    explicit NodeInterface(Node& node) : node_(&node) {
        interfaces().insert(this);
        // What it is as a screen reader first finds it is what a change is told against, even one that comes
        // before the next telling, as a press right after finding it.
        if (!Binding::anyPending()) told_ = current();
    }
    ~NodeInterface() override { interfaces().erase(this); }

    Node* node() const { return node_; }

    bool isValid() const override { return node_ ? node_->host() != nullptr : parent() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return node_ && isValid() ? widget().window()->windowHandle() : nullptr; }
    int childCount() const override { return node_ ? static_cast<int>(elements_.of(*node_).size()) : 0; }
    QAccessibleInterface* child(int index) const override { return node_ ? elements_.at(*node_, index) : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(*this, x, y); }
    void setText(QAccessible::Text, const QString&) override {}

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* inside = dynamic_cast<const NodeInterface*>(child);
        return node_ && inside && inside->node_ ? elements_.indexOf(*node_, inside->node_) : -1;
    }

    QAccessibleInterface* parent() const override {
        if (!node_) return toldParent_ ? QAccessible::accessibleInterface(toldParent_) : nullptr;
        for (Node* node = node_->parent(); node; node = node->parent())
            if (node->kind() != Kind::none) return interfaceFor(*node);
        return isValid() ? QAccessible::queryAccessibleInterface(&widget()) : nullptr;
    }

    QRect rect() const override {
        return node_ && isValid() ? toQt(node_->frameInWindow()).toRect().translated(widget().mapToGlobal(QPoint()))
                                  : QRect();
    }

    QString text(QAccessible::Text which) const override {
        if (!node_) return {};
        // Getters may rely on conditions that hold again only once the bindings have run.
        if (Binding::anyPending()) return which == QAccessible::Name ? shown(node_->text()) : QString();
        if (which == QAccessible::Name) return shown(node_->accessibleName());
        if (which == QAccessible::Value) return shown(node_->said(&Traits::value));
        if (which == QAccessible::Description) return description();
        return which == QAccessible::Help ? shown(node_->help()) : QString();
    }

    QAccessible::Role role() const override {
        if (!node_) return toldRole_;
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
        // A dialog asks a question, and is said as an alert; a sheet is a panel to work in.
        if (const auto* layer = dynamic_cast<const Layer*>(node_); layer && layer->style() == Layer::Style::dialog)
            return QAccessible::AlertMessage;
        const auto role = roles.find(node_->kind());
        return role == roles.end() ? QAccessible::Grouping : role->second;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!node_) return state;
        state.disabled = !node_->isEnabled();
        state.focusable = node_->isFocusable();
        // A list's focus is on its highlighted row.
        Node* focused = isValid() ? node_->host()->focused() : nullptr;
        state.focused = focused && focused->accessibleFocus() == node_;
        state.checkable = node_->kind() == Kind::checkBox || node_->kind() == Kind::radioButton;
        state.checked = state.checkable && node_->isChecked() == true;
        state.checkStateMixed = state.checkable && !node_->isChecked();
        const std::optional<bool> chosen = node_->kind() == Kind::row ? node_->isChecked() : node_->isSelected();
        state.selectable = chosen.has_value();
        state.selected = chosen == true;
        const std::optional<bool> expanded = node_->isExpanded();
        state.expandable = expanded.has_value();
        state.expanded = expanded == true;
        state.collapsed = expanded == false;
        state.busy = node_->kind() == Kind::progress && !node_->amount();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && node_ && node_->kind() == Kind::progress)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (node_ && node_->isFocusable()) return {pressAction(), setFocusAction()};
        return node_ && node_->kind() == Kind::row ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& name) override {
        if (!node_ || !isValid() || !node_->isInside(node_->host()->scope())) return;
        if (name == pressAction()) node_->activate();
        // A screen reader moves the focus where its user reads.
        if (name == setFocusAction() && node_->isFocusable()) node_->host()->focus(node_, true);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Progress, in percent.
    QVariant currentValue() const override { return node_ ? std::round(node_->amount().value_or(0) * 100) : 0.0; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

    /// What it says of itself beside its name: what was just announced where it has the focus, else its hint, after
    /// "selected" where it is the chosen one of several that are no list's rows.
    QString description() const {
        if (const Announcement& said = announcement(); said.at.lock().get() == node_) return said.text;
        const QString hint = shown(node_->said(&Traits::hint));
        if (node_->kind() == Kind::row || node_->isSelected() != true) return hint;
        return hint.isEmpty() ? QStringLiteral("selected") : "selected, " + hint;
    }

    Told current() const {
        return {text(QAccessible::Name), text(QAccessible::Description), text(QAccessible::Value), state(),
                elements_.of(*node_)};
    }

    /// Its description is said with the focus, and isn't to be told again as a change.
    void noteDescriptionTold() {
        if (told_) told_->description = description();
    }

    /// Tells what changed since it was last told, and answers whether something is still to be told later.
    bool tellChanges(Clock::time_point now) {
        if (!node_ || !isValid()) {
            told_.reset();
            return false;
        }
        Told seen = current();
        if (!told_) {
            told_ = std::move(seen);
            return false;
        }
        Told& told = *told_;
        for (const auto& [bit, isSet] : changedStates(told.state, seen.state)) {
            // The toolkit's bridge tells of none of these.
            if (const char* name = bit.expanded          ? "expanded"
                                   : bit.collapsed       ? "collapsed"
                                   : bit.checkStateMixed ? "indeterminate"
                                                         : nullptr) {
                sendEvent(*this, "StateChanged", QString::fromLatin1(name), isSet, 0);
                continue;
            }
            QAccessibleStateChangeEvent event(this, bit);
            QAccessible::updateAccessibility(&event);
        }
        told.state = seen.state;
        // Only what has a value to read out tells of it changing; other values are said with the name.
        if (node_->kind() != Kind::progress) told.value = seen.value;
        bool isWaiting = false;
        if (seen.name != told.name || seen.description != told.description || seen.value != told.value) {
            isWaiting = now - wordsToldAt_ < wordsInterval;
            if (!isWaiting) {
                wordsToldAt_ = now;
                if (seen.name != told.name) tell(QAccessible::NameChanged);
                // The toolkit's bridge tells of a new description without its text.
                if (Announcement& said = announcement(); said.at.lock().get() == node_) said.isTold = true;
                if (seen.description != told.description)
                    sendEvent(*this, "PropertyChange", QStringLiteral("accessible-description"), 0, seen.description);
                if (seen.value != told.value) {
                    QAccessibleValueChangeEvent event(this, currentValue());
                    QAccessible::updateAccessibility(&event);
                }
                told.name = std::move(seen.name);
                told.description = std::move(seen.description);
                told.value = std::move(seen.value);
            }
        }
        if (seen.elements != told.elements) {
            tellElementsChanged(told.elements, seen.elements, QAccessible::uniqueId(this));
            told.elements = std::move(seen.elements);
        }
        return isWaiting;
    }

    /// The node is gone: says so to the parent the screen reader knew it under, if there is one.
    void forget() {
        node_ = nullptr;
        if (QAccessibleInterface* was = toldParent_ && QAccessible::isActive() ? parent() : nullptr;
            was && was->isValid()) {
            QAccessibleEvent event(this, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&event);
        }
    }

    QAccessible::Id toldParent_ = 0;

    /// Tells of the elements that came and went under a parent, which is the interface with this id.
    static void tellElementsChanged(const std::vector<Node*>& before, const std::vector<Node*>& after,
                                    QAccessible::Id parent) {
        const std::set<Node*> was(before.begin(), before.end());
        const std::set<Node*> is(after.begin(), after.end());
        for (Node* gone : before)
            if (!is.contains(gone))
                if (auto* left = known(gone); left && left->isValid()) {
                    QAccessibleEvent event(left, QAccessible::ObjectDestroyed);
                    QAccessible::updateAccessibility(&event);
                }
        for (Node* added : after)
            if (!was.contains(added)) {
                auto* element = static_cast<NodeInterface*>(interfaceFor(*added));
                element->toldParent_ = parent;
                element->toldRole_ = element->role();
                QAccessibleEvent created(element, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&created);
                if (element->toldRole_ == QAccessible::AlertMessage || element->toldRole_ == QAccessible::Dialog) {
                    QAccessibleEvent shownEvent(element, QAccessible::ObjectShow);
                    QAccessible::updateAccessibility(&shownEvent);
                    QAccessibleEvent alert(element, element->toldRole_ == QAccessible::AlertMessage
                                                        ? QAccessible::Alert
                                                        : QAccessible::DialogStart);
                    QAccessible::updateAccessibility(&alert);
                }
            }
    }

    /// The interface of a node that has one already, without making one.
    static NodeInterface* known(const Node* node) {
        const auto found = ids().find(node);
        return found == ids().end() ? nullptr
                                    : static_cast<NodeInterface*>(QAccessible::accessibleInterface(found->second));
    }

private:
    QWidget& widget() const { return node_->host()->surface().widget(); }

    void tell(QAccessible::Event type) {
        QAccessibleEvent event(this, type);
        QAccessible::updateAccessibility(&event);
    }

    /// Each state that changed, alone: a screen reader's bridge reads one change from an event.
    static std::vector<std::pair<QAccessible::State, bool>> changedStates(QAccessible::State was,
                                                                          QAccessible::State is) {
        std::vector<std::pair<QAccessible::State, bool>> changes;
        // Bit-fields have no pointers to members, so each is named.
        const auto each = [&](auto get, auto set) {
            if (get(was) == get(is)) return;
            QAccessible::State bit;
            set(bit);
            changes.emplace_back(bit, get(is));
        };
        each([](const QAccessible::State& s) { return bool(s.checked); }, [](QAccessible::State& s) { s.checked = 1; });
        each([](const QAccessible::State& s) { return bool(s.checkStateMixed); },
             [](QAccessible::State& s) { s.checkStateMixed = 1; });
        each([](const QAccessible::State& s) { return bool(s.selected); },
             [](QAccessible::State& s) { s.selected = 1; });
        each([](const QAccessible::State& s) { return bool(s.expanded); },
             [](QAccessible::State& s) { s.expanded = 1; });
        each([](const QAccessible::State& s) { return bool(s.collapsed); },
             [](QAccessible::State& s) { s.collapsed = 1; });
        each([](const QAccessible::State& s) { return bool(s.busy); }, [](QAccessible::State& s) { s.busy = 1; });
        each([](const QAccessible::State& s) { return bool(s.disabled); },
             [](QAccessible::State& s) { s.disabled = 1; });
        return changes;
    }

    Node* node_;
    mutable Elements elements_;
    std::optional<Told> told_;
    QAccessible::Role toldRole_ = QAccessible::NoRole;
    Clock::time_point wordsToldAt_;
};

/// A node's interface is made when first asked for, and goes with the node.
QAccessibleInterface* interfaceFor(Node& node) {
    auto [entry, isNew] = ids().try_emplace(&node);
    if (isNew) {
        auto* made = new NodeInterface(node);
        entry->second = QAccessible::registerAccessibleInterface(made);
        node.keep(std::shared_ptr<void>(nullptr, [entry, made](void*) {
            made->forget();
            QAccessible::deleteAccessibleInterface(entry->second);
            ids().erase(entry);
        }));
    }
    return QAccessible::accessibleInterface(entry->second);
}

/// The window's nodes, followed by its real widgets.
class HostInterface final : public QAccessibleWidget {
public:
    explicit HostInterface(HostWidget& widget) : QAccessibleWidget(&widget, QAccessible::Pane), host_(widget.host()) {
        hostInterfaces().insert(this);
    }
    ~HostInterface() override { hostInterfaces().erase(this); }

    static std::set<HostInterface*>& hostInterfaces() {
        static std::set<HostInterface*> all;
        return all;
    }

    int childCount() const override { return nodeCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(*this, x, y); }

    QAccessibleInterface* child(int index) const override {
        return index < nodeCount() ? elements_.at(host_.root(), index) : QAccessibleWidget::child(index - nodeCount());
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child->object()) return nodeCount() + QAccessibleWidget::indexOfChild(child);
        const auto* inside = dynamic_cast<const NodeInterface*>(child);
        return inside && inside->node() ? elements_.indexOf(host_.root(), inside->node()) : -1;
    }

    QAccessibleInterface* focusChild() const override {
        Node* node = focusedElement();
        return node ? interfaceFor(*node) : QAccessibleWidget::focusChild();
    }

    /// Named after the screen it shows, which is the named group around the focus, else the first one.
    QString text(QAccessible::Text which) const override {
        if (which != QAccessible::Name || Binding::anyPending()) return QAccessibleWidget::text(which);
        Node* group = nullptr;
        for (Node* node = host_.focused(); node && !group; node = node->parent())
            if (node->kind() == Kind::group && !node->accessibleName().empty()) group = node;
        if (!group)
            host_.root().walk([&](Node& node) {
                if (node.kind() == Kind::group && !group && !node.accessibleName().empty()) group = &node;
                return !group;
            });
        return group ? shown(group->accessibleName()) : QAccessibleWidget::text(which);
    }

    Host& host() const { return host_; }

    /// The element shown as focused: the focused node's, unless the focus is in a field, which is its own widget.
    Node* focusedElement() const {
        Node* node = host_.focused();
        return node && node->kind() != Kind::field ? node->accessibleFocus() : nullptr;
    }

    /// Tells a screen reader that the focus is on this element, unless it was told so last.
    void tellFocus(Node& element) {
        if (toldFocus_.lock().get() == &element) return;
        toldFocus_ = element.weak_from_this();
        Announcement& said = announcement();
        if (said.isOrphan())
            said = {.at = element.weak_from_this(), .text = said.text, .isTold = true};
        else if (said.at.lock().get() != &element)
            said = {};
        auto* told = static_cast<NodeInterface*>(interfaceFor(element));
        told->noteDescriptionTold();
        QAccessibleEvent event(told, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    void forgetFocus() { toldFocus_.reset(); }

    void tellChanges() {
        // What was to be said where the focus is went with the focus, as a row removed from a list does: the
        // nearest control takes it, else the first, to say it with.
        if (Announcement& said = announcement(); said.host == &host_ && said.isOrphan()) {
            said.host = nullptr;
            host_.settle();
            if (!host_.focused()) host_.moveFocus(true);
        }
        // The focus comes first, so that what changes with it is heard as part of where it went.
        if (Node* element = focusedElement(); element && widget()->hasFocus()) tellFocus(*element);
        std::vector<Node*> now = elements_.of(host_.root());
        if (told_) NodeInterface::tellElementsChanged(*told_, now, QAccessible::uniqueId(this));
        told_ = std::move(now);
        if (QString name = text(QAccessible::Name); name != toldName_) {
            const bool isFirst = toldName_.isNull();
            toldName_ = std::move(name);
            if (!isFirst) {
                QAccessibleEvent event(widget(), QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }

private:
    int nodeCount() const { return static_cast<int>(elements_.of(host_.root()).size()); }

    Host& host_;
    mutable Elements elements_;
    std::optional<std::vector<Node*>> told_;
    std::weak_ptr<Node> toldFocus_;
    QString toldName_;
};

HostInterface* interfaceOf(const Host* host) {
    for (HostInterface* each : HostInterface::hostInterfaces())
        if (&each->host() == host) return each;
    return nullptr;
}

Clock::time_point lastTold;

void tellChanges() {
    if (!QAccessible::isActive()) return;
    // What the getters say holds only once the bindings have run.
    if (Binding::anyPending()) return tellChangesSoon();
    const Clock::time_point now = Clock::now();
    lastTold = now;
    bool isAnythingWaiting = false;
    for (HostInterface* host :
         std::vector(HostInterface::hostInterfaces().begin(), HostInterface::hostInterfaces().end()))
        host->tellChanges();
    // Telling makes interfaces for elements that came; they are told from the next time on.
    for (NodeInterface* each : std::vector(interfaces().begin(), interfaces().end()))
        if (interfaces().contains(each)) isAnythingWaiting |= each->tellChanges(now);
    if (isAnythingWaiting) tellChangesSoon();
}

void tellChangesSoon() {
    // Goes with the application.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, tellChanges);
    }
    if (timer->isActive()) return;
    const auto since = Clock::now() - lastTold;
    timer->start(since >= changesInterval ? std::chrono::milliseconds(0)
                                          : std::chrono::ceil<std::chrono::milliseconds>(changesInterval - since));
}

Observed<bool>& screenReaderOn() {
    static Observed<bool> isOn{false};
    return isOn;
}

class ActivationObserver final : public QAccessible::ActivationObserver {
    void accessibilityActiveChanged(bool active) override { screenReaderOn().set(active); }
};

} // namespace

bool isScreenReaderOn() {
    return screenReaderOn().get();
}

void installAccessibility() {
    static ActivationObserver observer;
    QAccessible::installActivationObserver(&observer);
    screenReaderOn().set(QAccessible::isActive());
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
        auto* widget = dynamic_cast<HostWidget*>(object);
        return widget ? new HostInterface(*widget) : nullptr;
    });
}

void announceFocus(Node& node) {
    if (!QAccessible::isActive()) return;
    HostInterface* host = interfaceOf(node.host());
    if (Node* element = node.accessibleFocus(); element && host)
        host->tellFocus(*element);
    else if (element) {
        QAccessibleEvent event(interfaceFor(*element), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
    // A row still to be made is told once it is.
    tellChangesSoon();
}

void retellFocus(Host& host) {
    if (!QAccessible::isActive()) return;
    if (HostInterface* found = interfaceOf(&host)) found->forgetFocus();
    tellChangesSoon();
}

void announce(Node& node, const std::string& text) {
    if (!QAccessible::isActive() || !node.host()) return;
    Host& host = *node.host();
    Node* focused = host.focused();
    if (focused && focused->kind() == Kind::field) return;
    Node* element = focused ? focused->accessibleFocus() : nullptr;
    announcement() = {.at = element ? element->weak_from_this() : std::weak_ptr<Node>(),
                      .text = shown(text),
                      .isWaiting = !element,
                      .host = &host};
    tellChangesSoon();
}

void noteChanges() {
    if (QAccessible::isActive() && QCoreApplication::instance()) tellChangesSoon();
}

} // namespace ui
