#include "platform/ui/nodes/Host.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ui/TestApp.h"

#include <gmock/gmock.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

using namespace testing;

namespace {

/// What a screen reader is told has the focus, asked as it asks: through the window's accessible interface.
struct ReaderFocus {
    std::string name;
    QAccessible::Role role = QAccessible::NoRole;
    bool isFocused = false;
    /// The names of the groups around it, innermost first.
    std::vector<std::string> groups;
};

void PrintTo(const ReaderFocus& focus, std::ostream* out) {
    *out << "“" << focus.name << "” role " << focus.role << (focus.isFocused ? " focused" : "") << " in "
         << testing::PrintToString(focus.groups);
}

ReaderFocus readerFocus(ui::Window& window) {
    QWidget& widget = window.host().surface().widget();
    EXPECT_TRUE(!QApplication::focusWidget() || widget.isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == &widget);
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&widget)->focusChild();
    if (!focused) return {};
    ReaderFocus focus{focused->text(QAccessible::Name).toStdString(), focused->role(),
                      static_cast<bool>(focused->state().focused)};
    for (QAccessibleInterface* around = focused->parent(); around; around = around->parent())
        if (around->role() == QAccessible::Grouping && !around->text(QAccessible::Name).isEmpty())
            focus.groups.push_back(around->text(QAccessible::Name).toStdString());
    return focus;
}

/// A control of that screen, with a name, and not merely something inside its window. A text field is a widget of
/// its own, outside the screen's group.
Matcher<const ReaderFocus&> controlOf(Screen screen) {
    const auto field = AllOf(Field("name", &ReaderFocus::name, Not(IsEmpty())),
                             Field("role", &ReaderFocus::role, QAccessible::EditableText));
    const auto controls = {QAccessible::Button, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::List};
    return AnyOf(field, AllOf(Field("name", &ReaderFocus::name, Not(IsEmpty())),
                              Field("role", &ReaderFocus::role, AnyOfArray(controls)),
                              Field("focused", &ReaderFocus::isFocused, true),
                              Field("groups", &ReaderFocus::groups, ElementsAre(Screens::title(screen)))));
}

/// The buttons that a screen reader is told are the chosen one of several.
std::vector<std::string> selectedButtons(ui::Window& window) {
    std::vector<std::string> names;
    std::vector<QAccessibleInterface*> left = {
        QAccessible::queryAccessibleInterface(&window.host().surface().widget())};
    while (!left.empty()) {
        QAccessibleInterface* node = left.back();
        left.pop_back();
        if (node->role() == QAccessible::Button && node->state().selectable && node->state().selected)
            names.push_back(node->text(QAccessible::Name).toStdString());
        for (int index = node->childCount() - 1; index >= 0; --index)
            if (QAccessibleInterface* child = node->child(index)) left.push_back(child);
    }
    return names;
}

TEST(ReaderState, TheChosenDiskAndTheCurrentScreenAreSelected) {
    TestApp app;
    Driver& window = app.launch();
    window.click("Home");
    EXPECT_THAT(selectedButtons(window.window()), ElementsAre("Home"));
    app.model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
    window.waitUntil([&] { return app.model->phase() == AppModel::Phase::ready; });
    EXPECT_THAT(selectedButtons(window.window()), ElementsAre("Overview"));
    window.press("Ctrl+2");
    EXPECT_THAT(selectedButtons(window.window()), ElementsAre("Explore"));
}

struct Focus : Test {
    Focus() {
        TemporaryHome::write("Exports/table.csv", "figures");
        TemporaryHome::write("Old/notes.txt", "words");
        window = &app.launch();
        app.model->setPreselectRecommended(false);
        app.model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
        window->waitUntil([&] { return app.model->phase() == AppModel::Phase::ready; });
    }

    ReaderFocus focused() {
        window->settle();
        return readerFocus(window->window());
    }

    TestApp app;
    Driver* window = nullptr;
};

TEST_F(Focus, EveryScreenThatOpensTakesItAtAControlWithAName) {
    // The scan's end opens the overview.
    EXPECT_THAT(focused(), controlOf(Screen::overview));
    // Without a cleanup the History has no control that works.
    app.model->cleanNow({Finding::make({.id = "Old", .title = "Old", .paths = {TemporaryHome::path("Old")}})},
                        "Explore");
    window->waitUntil([&] { return window->shows("* moved to the Trash"); });
    window->press("Escape");

    // Each a change: the overview comes last.
    for (std::size_t at = 1; at <= Screens::allCases.size(); ++at) {
        const Screen screen = Screens::allCases[at % Screens::allCases.size()];
        SCOPED_TRACE(Screens::id(screen));
        window->click({Screens::title(screen), "Files by Type"});
        EXPECT_THAT(focused(), controlOf(screen));
    }
    using enum Screen;
    const std::pair<const char*, Screen> keys[] = {
        {"Ctrl+2", explore}, {"Ctrl+3", developer}, {"Ctrl+4", junk},    {"Ctrl+5", largeFiles}, {"Ctrl+6", apps},
        {"Ctrl+7", memory},  {"Ctrl+8", cleanup},   {"Ctrl+9", history}, {"Ctrl+1", overview},   {"Alt+1", videos},
        {"Alt+2", images},   {"Alt+3", documents},  {"Alt+4", audio},    {"Alt+5", archives},    {"Alt+6", installers},
    };
    for (const auto& [key, screen] : keys) {
        SCOPED_TRACE(key);
        window->press(key);
        EXPECT_THAT(focused(), controlOf(screen));
    }
    // Large files are a long way down by Tab; their list takes the keyboard.
    window->press("Ctrl+5");
    EXPECT_EQ(focused().name, "Large & Old Files");
}

TEST_F(Focus, CleanupAndPutBackEndAtTheirResult) {
    window->click("Explore");
    window->click("Exports");
    window->click("Review Cleanup");
    window->click("Move to Trash");
    window->click("* to Trash");
    window->waitUntil([&] { return window->shows("* moved to the Trash"); });
    EXPECT_EQ(focused().name, "Done");
    window->press("Escape");

    // By the keyboard alone, as a screen reader's user would.
    window->press("Ctrl+9");
    for (int presses = 0; presses < 10 && window->focused() != "Put All Back"; ++presses)
        window->press("Tab");
    window->press("Space");
    window->waitUntil([&] { return TemporaryHome::exists("Exports/table.csv"); });
    EXPECT_THAT(focused(), controlOf(Screen::history));
    EXPECT_THAT(focused().name, EndsWith(", 1 put back"));
}

} // namespace
