#include "platform/ui/Window.h"

#include "platform/base/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/nodes/Layer.h"
#include "platform/ui/nodes/ScrollNode.h"
#include "platform/ui/qt/HostWidget.h"
#include "platform/ui/qt/Menus.h"
#include "platform/ui/qt/Paint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace ui {

namespace {

/// Never destroyed: a window must not go after Qt has, when the program exits with one open.
auto& windows = *new std::vector<std::unique_ptr<Window>>;

QSize toPixels(Size size) {
    return QSizeF(size.width, size.height).toSize();
}

Layer* sheetOf(const Host& host) {
    for (Layer* layer : host.layers())
        if (layer->style() == Layer::Style::sheet) return layer;
    return nullptr;
}

} // namespace

class Window::Frame final : public QWidget {
public:
    explicit Frame(WindowOptions windowOptions) : options(std::move(windowOptions)) {
        if (options.popUpAt) setWindowFlags(Qt::Popup);
        // The click that closes a panel must not go on to press the button that opens it.
        setAttribute(Qt::WA_NoMouseReplay);
        setWindowTitle(toQt(Strings::shownText(options.title)));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(QMargins() + (options.popUpAt ? 1 : 0));
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->addWidget(&content);
    }

    ~Frame() override { isOpen = false; }

    void open(const Builder& builder) {
        content.host().setContent(untracked(builder));
        if (options.menus) {
            layout()->setMenuBar(menuBar_ = new QMenuBar(this));
            menus_ = Binding([this] { updateMenus(); });
        }
        Binding::flush();
        fitMinimumToScreen();
        QWidget::resize(wantedSize());
        followContent();
        if (const QWidget* active = QApplication::activeWindow(); active && !options.popUpAt)
            move(active->geometry().center() - rect().center());
        show();
        followScreen();
        content.setFocus();
        content.host().makeCurrent();
        content.host().settle();
    }

    WindowOptions options;
    bool isOpen = true;
    HostWidget content{[this] { followContent(); }};

private:
    /// What the screen leaves for a window's content; none off screen, where every size fits. The frame that the
    /// window manager adds is known only once the window is shown, so room is left for a usual one.
    std::optional<QSize> room() const {
        if (QGuiApplication::platformName() == "offscreen") return std::nullopt;
        constexpr QSize usualFrame(16, 48);
        return (screen()->availableSize() - usualFrame).expandedTo(QSize(1, 1));
    }

    /// A screen smaller than the window's least size (a small one, or a large scale) would leave controls out of
    /// reach: the least size shrinks to the screen, and the content is laid out down to its own least size, below
    /// which it scrolls as a whole. Its scrolling views then scroll what doesn't fit them. It is worked out again
    /// whenever the screen, its size or its scale changes.
    void fitMinimumToScreen() {
        if (options.minimumSize == Size{}) return;
        const QSize least = toPixels(options.minimumSize);
        const std::optional<QSize> available = room();
        const bool fits = !available || (least.width() <= available->width() && least.height() <= available->height());
        setMinimumSize(fits ? least : least.boundedTo(*available));
        if (fits == (scroller_ == nullptr)) return;
        if (fits) {
            scroller_->takeWidget();
            delete layout()->replaceWidget(scroller_, &content);
            scroller_ = nullptr;
            content.setMinimumSize(0, 0);
            content.show();
            return;
        }
        scroller_ = new QScrollArea(this);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setWidgetResizable(true);
        delete layout()->replaceWidget(&content, scroller_);
        followLeastSize();
        scroller_->setWidget(&content);
    }

    void followLeastSize() {
        if (scroller_)
            content.setMinimumSize(toPixels(content.host().leastSize()).boundedTo(toPixels(options.minimumSize)));
    }

    /// The screen the window is on, and what it tells of its size and scale.
    void followScreen() {
        QWindow* window = windowHandle();
        if (!window || options.minimumSize == Size{}) return;
        connect(window, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            fitMinimumToScreen();
        });
        watchScreen(window->screen());
    }

    void watchScreen(QScreen* screen) {
        if (watched_) disconnect(watched_, nullptr, this, nullptr);
        watched_ = screen;
        if (!screen) return;
        const auto refit = [this] { fitMinimumToScreen(); };
        connect(screen, &QScreen::availableGeometryChanged, this, refit);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, refit);
    }

    QSize wantedSize() {
        if (options.size.width > 0 && options.size.height > 0) {
            const QSize size = toPixels(options.size);
            const std::optional<QSize> available = room();
            return available ? size.boundedTo(*available * 0.92) : size;
        }
        QSize size = toPixels(content.host().idealSize(options.size.width)).grownBy(layout()->contentsMargins());
        if (menuBar_) size.rheight() += menuBar_->sizeHint().height();
        if (options.size.height > 0) size.setHeight(toPixels(options.size).height());
        if (QGuiApplication::platformName() == "offscreen") return size;
        return size.boundedTo(screen()->availableSize() * 0.92);
    }

    void followContent() {
        if (options.minimumSize != Size{}) return followLeastSize();
        setFixedSize(wantedSize());
        if (options.popUpAt) moveNear(QPointF(options.popUpAt->x, options.popUpAt->y).toPoint());
    }

    void moveNear(QPoint point) {
        const QScreen* under = QGuiApplication::screenAt(point);
        const QRect room = (under ? under : screen())->availableGeometry();
        const int y = point.y() < room.center().y() ? point.y() + 8 : point.y() - 8 - height();
        move(std::max(room.left(), std::min(point.x() - width() / 2, room.right() - width())),
             std::max(room.top(), std::min(y, room.bottom() - height())));
    }

    /// A menu that is open keeps its lines until it closes.
    void updateMenus() {
        menuClosed_.track();
        isDark();
        const auto menus = options.menus();
        const bool dialogIsOpen = content.host().isModal();
        if (QApplication::activePopupWidget() && QApplication::activePopupWidget()->parent() == menuBar_) return;
        while (menuBar_->actions().size() > std::ssize(menus))
            delete menuBar_->actions().last()->menu();
        while (menuBar_->actions().size() < std::ssize(menus))
            connect(menuBar_->addMenu(QString()), &QMenu::aboutToHide, this, [this] { menuClosed_.notify(); });
        for (qsizetype index = 0; const MenuItem& item : menus) {
            QMenu& menu = *menuBar_->actions().at(index++)->menu();
            menu.setTitle("&" + menuTitle(item.title));
            fillMenu(menu, item.items, dialogIsOpen);
        }
    }

    void closeEvent(QCloseEvent* event) override {
        if (!isOpen) return;
        if (event->spontaneous() && options.shouldClose && !options.shouldClose()) return event->ignore();
        isOpen = false;
        Application::shared().scheduler().post(&destroyClosed);
        if (options.onClosed) options.onClosed();
    }

    /// It remembers no window, since a new one may by now have the address of one that `destroyAll` took.
    static void destroyClosed() {
        const auto found = std::ranges::find_if(windows, [](const auto& window) { return !window->frame_->isOpen; });
        if (found == windows.end()) return;
        const auto last = std::move(*found);
        windows.erase(found);
    }

    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), toQt(Colors::tertiary)); }

    QMenuBar* menuBar_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QPointer<QScreen> watched_;
    Trigger menuClosed_;
    Binding menus_;
};

Window::Window(WindowOptions options) : frame_(std::make_unique<Frame>(std::move(options))) {}

Window::~Window() = default;

Window& Window::open(WindowOptions options, const Builder& content) {
    Window& window = *windows.emplace_back(new Window(std::move(options)));
    untracked([&] { window.frame_->open(content); });
    return window;
}

std::vector<Window*> Window::all() {
    std::vector<Window*> open;
    for (const auto& window : windows)
        if (window->frame_->isOpen) open.push_back(window.get());
    return open;
}

Window* Window::find(const std::string& id) {
    const auto open = all();
    const auto found = std::ranges::find(open, id, &Window::id);
    return found == open.end() ? nullptr : *found;
}

void Window::destroyAll() {
    while (!windows.empty()) {
        const auto last = std::move(windows.back());
        windows.pop_back();
    }
}

const std::string& Window::id() const {
    return frame_->options.id;
}

const std::string& Window::title() const {
    return frame_->options.title;
}

Size Window::size() const {
    return {static_cast<double>(frame_->width()), static_cast<double>(frame_->height())};
}

void Window::resize(Size size) {
    frame_->resize(toPixels(size));
}

void Window::bringForward(const std::string& activationToken) {
    // The Wayland platform hands the compositor this token with its next request to activate a window.
    if (!activationToken.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    frame_->setWindowState(frame_->windowState() & ~Qt::WindowMinimized);
    frame_->raise();
    frame_->activateWindow();
    host().makeCurrent();
}

void Window::close() {
    frame_->options.shouldClose = nullptr;
    frame_->close();
}

bool Window::hasSheet() const {
    host().settle();
    return sheetOf(host()) != nullptr;
}

void Window::dismissSheet() {
    if (hasSheet()) sheetOf(host())->cancel();
}

Image Window::capture() {
    host().settle();
    return Image(frame_->grab().toImage());
}

Image Window::captureSheet() {
    if (!hasSheet()) return {};
    return Image(frame_->content.grab(toQt(sheetOf(host())->panel().frameInWindow()).toRect()).toImage());
}

std::vector<Scroller> Window::scrollers() {
    std::vector<Scroller> scrollers;
    host().settle();
    host().root().walk([&](Node& node) {
        if (auto* scroll = dynamic_cast<ScrollNode*>(&node)) {
            const auto scrollTo = [scroll, weak = node.weak_from_this()](double offset) {
                if (!weak.expired()) scroll->scrollTo(offset);
            };
            scrollers.push_back({node.frame().height, scroll->contentHeight(), scroll->offset(), scrollTo});
        }
        return true;
    });
    return scrollers;
}

Host& Window::host() const {
    return frame_->content.host();
}

void chooseFolder(const std::string& title, std::function<void(std::string)> chosen) {
    QWidget* parent = Host::current() ? Host::current()->surface().widget().window() : nullptr;
    auto* dialog = new QFileDialog(parent, toQt(title), QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setViewMode(QFileDialog::List);
    // Qt's own chooser would offer to rename and delete folders.
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    QObject::connect(dialog, &QFileDialog::fileSelected, [chosen](const QString& path) { chosen(path.toStdString()); });
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

} // namespace ui
