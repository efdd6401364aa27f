#include "platform/ui/Application.h"

#include "platform/ui/Window.h"
#include "platform/ui/qt/Accessibility.h"
#include "platform/ui/qt/Paint.h"
#include "platform/ui/qt/QtScheduler.h"
#include "platform/ui/qt/Style.h"
#include "platform/ui/qt/Typesetting.h"

#include <QApplication>
#include <QIcon>
#include <QPixmapCache>
#include <QSocketNotifier>
#include <QThreadPool>

namespace ui {

namespace {

Application* sharedApplication = nullptr;

Observed<bool>& darkness() {
    static Observed<bool> isDark;
    return isDark;
}

/// Qt's command line: it sees only those of the user's arguments that are its own.
struct Arguments {
    explicit Arguments(const ApplicationOptions& options) : words{options.name} {
        words.insert(words.end(), options.toolkitWords.begin(), options.toolkitWords.end());
        if (options.offscreen) words.insert(words.end(), {"-platform", "offscreen"});
        for (std::string& word : words)
            pointers.push_back(word.data());
        count = static_cast<int>(pointers.size());
        pointers.push_back(nullptr);
    }

    std::vector<std::string> words;
    std::vector<char*> pointers;
    int count = 0;
};

/// The off-screen platform complains about everything a screen would do.
void printUnlessOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support") || message.contains("XDG_RUNTIME_DIR")) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

/// Qt answers a display that it can't reach with several paragraphs and a crash.
void leaveWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s couldn't connect to the display.\n", qPrintable(QApplication::applicationName()));
    std::_Exit(EXIT_FAILURE);
}

} // namespace

struct Application::Parts {
    explicit Parts(const ApplicationOptions& options)
        : arguments(options), qt(arguments.count, arguments.pointers.data()), animates(!options.offscreen) {}

    void applyAppearance() {
        const bool dark = appearance == Appearance::system ? systemPrefersDark.value_or(paletteIsDark)
                                                           : appearance == Appearance::dark;
        paintDarkColors(dark);
        applyColorsToWidgets();
        darkness().set(dark);
    }

    Arguments arguments;
    QApplication qt;
    QtScheduler scheduler;
    const bool paletteIsDark = QApplication::palette().window().color().lightness() < 128;
    Appearance appearance = Appearance::system;
    std::optional<bool> systemPrefersDark;
    bool animates;
    Observed<bool> isActive;
};

Application::Application(const ApplicationOptions& options) {
    qInstallMessageHandler(options.offscreen ? printUnlessOffscreenNoise : leaveWithoutDisplay);
    QApplication::setApplicationName(toQt(options.name));
    QApplication::setDesktopFileName(toQt(options.desktopFileName));
    parts_ = std::make_unique<Parts>(options);
    if (!options.offscreen) qInstallMessageHandler(nullptr);
    sharedApplication = this;
    // Qt adopts the user's locale for the C library, under which "1.5" may no longer read as a number.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt splits large fills among the shared pool's threads; waking a dozen of them for each repaint of a window
    // that changes every two seconds costs more than the split saves.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    installStyle();
    installAccessibility();
    parts_->applyAppearance();
    QObject::connect(&parts_->qt, &QApplication::applicationStateChanged, &parts_->qt,
                     [this](Qt::ApplicationState state) { parts_->isActive.set(state == Qt::ApplicationActive); });
}

Application::~Application() {
    Window::destroyAll();
    releaseFonts();
    QObject::disconnect(&parts_->qt, &QApplication::applicationStateChanged, nullptr, nullptr);
    sharedApplication = nullptr;
}

bool Application::hasDisplay() {
    return std::ranges::any_of(std::array{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                               [](const char* name) { return !qEnvironmentVariableIsEmpty(name); });
}

std::span<const LaunchOption> Application::toolkitOptions() {
    using enum LaunchOption::Value;
    static constexpr LaunchOption options[] = {
        {"-platform", required, "a platform's name"},
        {"-platformpluginpath", required, "a folder"},
        {"-platformtheme", required, "a theme's name"},
        {"-plugin", required, "a plugin's name"},
        {"-qwindowgeometry", required, "a geometry"},
        {"-geometry", required, "a geometry"},
        {"-qwindowtitle", required, "a title"},
        {"-title", required, "a title"},
        {"-qwindowicon", required, "an icon"},
        {"-icon", required, "an icon"},
        {"-style", required, "a style's name"},
        {"-style=", attached},
        {"-stylesheet", required, "a file"},
        {"-stylesheet=", attached},
        {"-session", required, "a session's name"},
        {"-display", required, "a display"},
        {"-name", required, "a name"},
        {"-visual", required, "a visual"},
        {"-qmljsdebugger=", attached},
        {"-reverse"},
        {"-widgetcount"},
        {"-testability"},
        {"-nograb"},
        {"-dograb"},
    };
    return options;
}

Application& Application::shared() {
    return *sharedApplication;
}

int Application::run() {
    return QApplication::exec();
}

void Application::exit(int status) {
    // Posted, so that it also works before the loop runs.
    scheduler().post([status] { QApplication::exit(status); });
}

Scheduler& Application::scheduler() {
    return parts_->scheduler;
}

void Application::watch(int descriptor, Action action) {
    if (descriptor < 0) return;
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &parts_->qt);
    QObject::connect(notifier, &QSocketNotifier::activated, [action = std::move(action)] { action(); });
}

void Application::setAppearance(Appearance appearance) {
    if (std::exchange(parts_->appearance, appearance) != appearance) parts_->applyAppearance();
}

void Application::setSystemPrefersDark(std::optional<bool> dark) {
    if (std::exchange(parts_->systemPrefersDark, dark) != dark) parts_->applyAppearance();
}

void Application::setIcon(const Image& icon) {
    // Qt caches every icon it has shown, so one that changes all day would pile up there.
    QPixmapCache::clear();
    QApplication::setWindowIcon(QPixmap::fromImage(icon.native()));
}

void Application::setAnimates(bool animates) {
    parts_->animates = animates;
}

bool Application::animates() const {
    return parts_->animates;
}

bool Application::isActive() const {
    return parts_->isActive.get();
}

bool isDark() {
    return darkness().get();
}

} // namespace ui
