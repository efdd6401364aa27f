#include "tests/support/ui/Driver.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/Layer.h"
#include "platform/ui/nodes/ScrollNode.h"
#include "platform/ui/qt/QtScheduler.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace ui;

namespace {

/// Names are set apart in sentences by invisible marks, which a user doesn't type or read.
bool matches(std::string_view shown, std::string_view pattern) {
    const std::string read = Strings::withoutIsolates(shown);
    const std::string_view text = read;
    const bool openStart = pattern.starts_with('*');
    const bool openEnd = pattern.size() > 1 && pattern.ends_with('*');
    pattern = pattern.substr(openStart, pattern.size() - openStart - openEnd);
    if (openStart && openEnd) return text.contains(pattern);
    return openStart ? text.ends_with(pattern) : openEnd ? text.starts_with(pattern) : text == pattern;
}

/// Controls come first, by name and then by tooltip, and texts after them.
std::vector<Node*> named(Node& within, const std::string& pattern) {
    std::vector<Node*> ranks[3];
    within.walk([&](Node& node) {
        if (node.kind() == Kind::none || &node == &within) return true;
        const bool isControl = node.isFocusable();
        if (node.kind() != Kind::row && matches(node.accessibleName(), pattern))
            ranks[isControl ? 0 : 2].push_back(&node);
        else if (isControl && matches(node.said(&Traits::help), pattern))
            ranks[1].push_back(&node);
        return true;
    });
    for (const auto& rank : ranks)
        if (!rank.empty()) return rank;
    return {};
}

std::vector<Node*> findAll(Node& scope, const Target& target) {
    auto found = named(scope, target.text);
    if (target.near.empty()) return found;
    const auto landmarks = named(scope, target.near);
    for (Node* around = landmarks.empty() ? nullptr : landmarks.front(); around; around = around->parent()) {
        auto inside = found;
        std::erase_if(inside, [&](const Node* node) { return !node->isInside(*around); });
        if (!inside.empty()) return inside;
    }
    return {};
}

QWidget& widgetOf(const Window& window) {
    return window.host().surface().widget();
}

void sendMouse(QWidget& surface, QEvent::Type type, Point point, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF position(point.x, point.y);
    QWidget* child = type == QEvent::MouseMove ? nullptr : surface.childAt(position.toPoint());
    QWidget& receiver = child ? *child : surface;
    const auto button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, receiver.mapFrom(&surface, position), surface.mapToGlobal(position), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
    QApplication::sendEvent(&receiver, &event);
}

void sendKey(QWidget& surface, QKeyCombination key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
    QApplication::sendEvent(surface.focusWidget() ? surface.focusWidget() : &surface, &event);
}

QAction* findAction(const QWidget* menu, const std::function<bool(const QAction&)>& isWanted) {
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (!action->menu() && action->isEnabled() && isWanted(*action)) return action;
        if (QAction* inner = findAction(action->menu(), isWanted)) return inner;
    }
    return nullptr;
}

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QMenuBar* menuBarOf(const Window& window) {
    return widgetOf(window).window()->findChild<QMenuBar*>();
}

std::string titleOf(const QAction& action) {
    return action.text().replace("&&", "&").toStdString();
}

} // namespace

/// The font library keeps its configuration behind offsets, which the leak sanitizer takes for lost memory.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig";
}

Application& testApplication() {
    // Never destroyed: Qt does not expect to end after `main`.
    static auto* application = new Application({.name = "Tests", .offscreen = true});
    return *application;
}

Driver::Driver(const Builder& content, Size size) : ownsWindow_(true) {
    testApplication();
    window_ = &Window::open({.title = "Test", .size = size, .minimumSize = {10, 10}}, content);
}

Driver::Driver(Window& window) : window_(&window), ownsWindow_(false) {}

Driver::~Driver() {
    if (!ownsWindow_) return;
    if (contains(Window::all(), window_)) window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

Window& Driver::window() const {
    if (!contains(Window::all(), window_)) throw std::runtime_error("The window has closed.");
    return *window_;
}

void Driver::settle() {
    const auto& scheduler = static_cast<QtScheduler&>(Application::shared().scheduler());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // What a round lays out or delivers may start more, so rest means two quiet rounds.
    for (int quietRounds = 0; quietRounds < 2;) {
        if (alsoSettle) alsoSettle();
        Binding::flush();
        for (Window* window : Window::all())
            window->host().settle();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool isBusy = waitsForBackground && !scheduler.isIdle();
        quietRounds = isBusy || Binding::anyPending() ? 0 : quietRounds + 1;
        if (isBusy) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("The window never came to rest.");
    }
}

void Driver::waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (settle(); !condition(); settle()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("The condition never came true.");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<std::string> Driver::texts() {
    settle();
    std::vector<std::string> texts;
    window().host().scope().walk([&](Node& node) {
        if (node.kind() == Kind::text && !node.text().empty()) texts.push_back(Strings::withoutIsolates(node.text()));
        return true;
    });
    return texts;
}

namespace {

void addMenuTexts(const QWidget* menu, std::vector<std::string>& texts) {
    for (const QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        texts.push_back(titleOf(*action));
        texts.push_back(action->toolTip().toStdString());
        if (action->menu()) texts.push_back(action->menu()->title().toStdString());
        addMenuTexts(action->menu(), texts);
    }
}

} // namespace

std::vector<std::string> Driver::allTexts() {
    settle();
    std::vector<std::string> texts;
    window().host().scope().walk([&](Node& node) {
        for (std::string text : {node.text(), node.help(), node.accessibleName()})
            if (!text.empty()) texts.push_back(Strings::withoutIsolates(text));
        return true;
    });
    addMenuTexts(menuBarOf(window()), texts);
    addMenuTexts(openMenu(), texts);
    std::erase(texts, "");
    return texts;
}

int Driver::count(const Target& target) {
    settle();
    return static_cast<int>(findAll(window().host().scope(), target).size());
}

bool Driver::shows(const Target& target) {
    return count(target) > 0;
}

Node& Driver::find(const Target& target) {
    if (shows(target)) return *findAll(window().host().scope(), target).front();
    std::string problem = "Nothing is named \"" + target.text + "\"";
    if (!target.near.empty()) problem += " near \"" + target.near + "\"";
    problem += ". Shown:";
    for (const std::string& text : texts())
        problem += " [" + text + "]";
    throw std::runtime_error(problem);
}

bool Driver::isEnabled(const Target& target) {
    return find(target).isEnabled();
}

std::optional<bool> Driver::isChecked(const Target& target) {
    return find(target).isChecked();
}

std::string Driver::value(const Target& target) {
    return find(target).said(&Traits::value);
}

std::string Driver::help(const Target& target) {
    return find(target).help();
}

Rect Driver::frame(const Target& target) {
    return find(target).frameInWindow();
}

std::string Driver::focused() {
    settle();
    const Node* node = window().host().focused();
    return node ? node->accessibleName() : "";
}

bool Driver::hasDialog() {
    settle();
    return std::ranges::count(window().host().layers(), Layer::Style::dialog, &Layer::style) > 0;
}

Point Driver::reach(const Target& target) {
    // Rows made on the way can move the target again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Node& node = find(target);
        const Rect visible = node.bounds().intersected(node.viewport());
        if (!visible.isEmpty()) return visible.center() + node.frameInWindow().origin();
        scrollIntoView(node, node.bounds());
    }
    throw std::runtime_error("\"" + target.text + "\" can't be brought into view.");
}

void Driver::clickAt(Point point, const std::string& modifiers) {
    const auto held = modifiers == "Ctrl"    ? Qt::ControlModifier
                      : modifiers == "Shift" ? Qt::ShiftModifier
                                             : Qt::NoModifier;
    settle();
    for (const auto type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        sendMouse(widgetOf(window()), type, point, held);
    settle();
}

void Driver::click(const Target& target) {
    clickAt(reach(target));
}

void Driver::doubleClick(const Target& target) {
    const Point point = reach(target);
    clickAt(point);
    for (const auto type : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        sendMouse(widgetOf(window()), type, point);
    settle();
}

void Driver::rightClick(const Target& target) {
    const Point point = reach(target);
    const QPoint position = QPointF(point.x, point.y).toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, widgetOf(window()).mapToGlobal(position));
    QApplication::sendEvent(&widgetOf(window()), &event);
    settle();
}

void Driver::hover(const Target& target) {
    hoverAt(reach(target));
}

void Driver::hoverAt(Point point) {
    sendMouse(widgetOf(window()), QEvent::MouseMove, point);
    settle();
}

void Driver::scrollAt(Point point, double distance) {
    const QPointF position(point.x, point.y);
    QWheelEvent event(position, widgetOf(window()).mapToGlobal(position), QPointF(0, -distance).toPoint(), {},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widgetOf(window()), &event);
    settle();
}

void Driver::scrollTo(const Target& target) {
    for (std::size_t index = 0; !shows(target) && index < window().scrollers().size(); ++index) {
        for (double offset = 0; !shows(target) && offset < window().scrollers().at(index).contentHeight;) {
            const Scroller scroller = window().scrollers().at(index);
            scroller.scrollTo(offset);
            offset += std::max(1.0, scroller.visibleHeight);
        }
    }
    reach(target);
}

void Driver::press(const std::string& key) {
    settle();
    const QKeySequence sequence(QString::fromStdString(key));
    if (QAction* action = findAction(menuBarOf(window()), [&](auto& line) { return line.shortcut() == sequence; }))
        action->trigger();
    else
        sendKey(widgetOf(window()), sequence[0], key == "Space" ? " " : "");
    settle();
}

void Driver::type(const std::string& text) {
    settle();
    for (const char32_t character : QString::fromStdString(text).toUcs4()) {
        sendKey(widgetOf(window()), Qt::Key_unknown, QString::fromUcs4(&character, 1));
        settle();
    }
}

void Driver::fill(const Target& field, const std::string& text) {
    click(field);
    press("Ctrl+A");
    if (text.empty()) press("Backspace");
    type(text);
}

std::vector<std::string> Driver::menuItems() {
    settle();
    std::vector<std::string> titles;
    for (const QAction* action : openMenu() ? openMenu()->actions() : QList<QAction*>()) {
        if (!action->isSeparator())
            titles.push_back(action->isEnabled() ? titleOf(*action) : "(" + titleOf(*action) + ")");
        else if (!titles.empty() && titles.back() != "-")
            titles.push_back("-");
    }
    if (!titles.empty() && titles.back() == "-") titles.pop_back();
    return titles;
}

void Driver::choose(const std::string& title) {
    settle();
    const QWidget* menu = openMenu() ? static_cast<QWidget*>(openMenu()) : menuBarOf(window());
    QAction* action = findAction(menu, [&](const QAction& line) { return matches(titleOf(line), title); });
    if (!action) throw std::runtime_error("No menu offers \"" + title + "\".");
    if (openMenu()) openMenu()->close();
    action->trigger();
    settle();
}

void Driver::closeMenu() {
    if (openMenu()) openMenu()->close();
    settle();
}

void Driver::chooseFolder(const std::string& path) {
    settle();
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) throw std::runtime_error("No folder chooser is open.");
    dialog->setDirectory(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
    settle();
}

bool Driver::isPaintedUpToDate() {
    settle();
    QWidget& window = *this->window().host().surface().widget().window();
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == drawn;
}

void Driver::savePng(const std::string& path) {
    settle();
    if (!window().capture().savePng(path)) throw std::runtime_error("Couldn't write " + path);
}
