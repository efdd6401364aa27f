#include "platform/base/Strings.h"
#include "platform/ui/Ui.h"
#include "platform/ui/nodes/Host.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

#include <QAccessible>
#include <QClipboard>

#include <future>

using namespace ui;
using testing::ElementsAre;

namespace {

class Input : public testing::Test {
protected:
    Action note(std::string event) {
        return [this, event] { events_.push_back(event); };
    }

    std::vector<std::string> events_;
};

TEST_F(Input, AControlSwallowsItsClickEvenWhileDisabled) {
    Driver driver([&] {
        return Row{.items = {Button("On", note("on")), Button("Off", note("off")).disabled(true), Text("Title")}}.onTap(
            note("row"));
    });
    for (const char* target : {"On", "Off", "Title"})
        driver.click(target);
    EXPECT_THAT(events_, ElementsAre("on", "row"));
}

TEST_F(Input, TabReachesEveryEnabledControlAndTheKeysWorkThem) {
    State<std::string> text;
    State<bool> on;
    State<int> days(30);
    Driver driver([&] {
        return Column{.items = {TextField("Filter", text), Button("Off", {}).disabled(true), Toggle("Watch", on),
                                Picker<int>("After", days, {{30, "1 month"}, {90, "3 months"}}),
                                Button("Go", note("go")).defaultAction()}};
    });
    driver.press("Tab");
    driver.type("né e");
    driver.press("Return");
    driver.press("Tab");
    driver.press("Space");
    driver.press("Tab");
    driver.press("Space");
    driver.choose("3 months");
    EXPECT_EQ(text(), "né e");
    EXPECT_TRUE(on());
    EXPECT_EQ(driver.value("After"), "3 months");
    EXPECT_THAT(events_, ElementsAre("go"));
    driver.press("Shift+Tab");
    EXPECT_EQ(driver.focused(), "Watch");
}

TEST_F(Input, ContentThatCantBeAsNarrowAsItsScrollerScrollsSideways) {
    Driver driver(
        [&] {
            return Scroll(Row{.spacing = 0,
                              .items = {Button("Near", note("near")).width(200), Button("Middle", {}).width(200),
                                        Button("Far", note("far")).width(200)}});
        },
        {300, 200});
    const auto isInView = [&](const char* name) {
        const Rect frame = driver.frame(name);
        return frame.x >= 0 && frame.right() <= 300;
    };
    ASSERT_TRUE(isInView("Near"));
    EXPECT_FALSE(isInView("Far"));

    // The focus brings what it reaches into view, and the wheel with Shift, or tilted, goes back.
    for (const char* key : {"Tab", "Tab", "Tab"})
        driver.press(key);
    EXPECT_EQ(driver.focused(), "Far");
    EXPECT_TRUE(isInView("Far"));
    driver.press("Space");
    EXPECT_TRUE(driver.window().host().scroll({150, 50}, -1000, /*sideways=*/true));
    driver.settle();
    EXPECT_TRUE(isInView("Near"));
    EXPECT_FALSE(driver.window().host().scroll({150, 50}, -10, /*sideways=*/true));
    EXPECT_THAT(events_, ElementsAre("far"));
}

TEST_F(Input, DialogsQueueAndReturnNeverConfirmsADestructiveOne) {
    Driver driver([&] { return Button("Clean", note("behind")).defaultAction(); });
    driver.press("Tab");
    const Point behind = driver.frame("Clean").center();
    for (const char* title : {"First", "Second"})
        present({.title = title, .buttons = {{"Delete", note(title), Role::destructive}}});
    present({.title = "Third", .buttons = {{"Go on", note("Third")}}});

    EXPECT_THAT(driver.texts(), ElementsAre("First", "Cancel", "Delete"));
    driver.clickAt(behind);
    driver.press("Return");
    driver.press("Escape");
    while (!driver.shows("Third"))
        driver.press("Escape");
    driver.press("Return");
    EXPECT_THAT(events_, ElementsAre("Third"));
    EXPECT_EQ(driver.focused(), "Clean");
}

TEST_F(Input, ADoubleClickDoesNotPressWhatItsFirstHalfOpened) {
    State<bool> shown;
    Driver driver([&] {
        return Button("Ask", [=] { shown.set(true); }).sheet(shown, [&] {
            return Button(Text("Delete").size(600, 500), note("deleted"));
        });
    });
    driver.doubleClick("Ask");
    EXPECT_TRUE(shown());
    EXPECT_THAT(events_, ElementsAre());
}

TEST_F(Input, TheFocusReturnsFromASheetOnlyToAControlThatStillWorks) {
    State<bool> shown;
    State<bool> selection(true);
    Driver driver([&] {
        return Column{.items = {Button("Back", {}), Button("Move to Trash", [=] {
                                                        shown.set(true);
                                                    }).disabled([=] {
                                                          return !selection();
                                                      }).sheet(shown, [=] {
                                    return Button("Done", [=] { shown.set(false); }).autofocus();
                                })}};
    });
    driver.press("Tab");
    driver.press("Tab");
    ASSERT_EQ(driver.focused(), "Move to Trash");
    driver.press("Space");
    selection.set(false);
    driver.click("Done");
    EXPECT_EQ(driver.focused(), "Back");
}

TEST_F(Input, ASheetFollowsItsValueAndItsOwner) {
    State<bool> owner(true);
    State<bool> shown(true);
    Driver driver([&] {
        return If(owner, [&] {
            return Text("Page").sheet(shown, [&] {
                return Button("Ask", [] { present({.title = "Sure?"}); }).padding(20).onDisappear(note("gone"));
            });
        });
    });
    driver.click("Ask");
    driver.click("OK");
    EXPECT_TRUE(driver.window().captureSheet());
    driver.press("Escape");
    EXPECT_FALSE(shown());
    shown.set(true);
    EXPECT_TRUE(driver.window().hasSheet());
    owner.set(false);
    EXPECT_FALSE(driver.window().hasSheet());
    EXPECT_THAT(events_, ElementsAre("gone", "gone"));
}

TEST_F(Input, AnOpenMenuOutlivesItsButton) {
    State<bool> shown(true);
    Driver driver([&] {
        return If(shown, [&] {
            return ActionsMenu([&] { return std::vector<MenuItem>{menuDivider, {"Stop", note("stop")}}; });
        });
    });
    driver.click("Actions");
    shown.set(false);
    EXPECT_THAT(driver.menuItems(), ElementsAre("Stop"));
    driver.choose("Stop");
    EXPECT_THAT(events_, ElementsAre("stop"));
}

TEST_F(Input, TheMenuBarRestsWhileADialogIsOpen) {
    testApplication();
    const auto menus = [&] {
        return std::vector<MenuItem>{
            {.title = "File",
             .items = {{.title = "Scan", .action = note("scan"), .shortcut = "Ctrl+N"},
                       {.title = "Quit", .action = note("quit"), .shortcut = "Ctrl+Q", .worksInDialogs = true}}}};
    };
    Driver driver(Window::open({.id = "main", .size = {600, 400}, .menus = menus}, [] { return Text("Page"); }));
    present({.title = "Wait"});
    for (const char* key : {"Ctrl+N", "Ctrl+Q", "Escape", "Ctrl+N"})
        driver.press(key);
    EXPECT_THAT(events_, ElementsAre("quit", "scan"));
    Window::find("main")->close();
    EXPECT_TRUE(Window::all().empty());
    Window::destroyAll();
}

TEST_F(Input, OnlyTheNewestBackgroundWorkIsDelivered) {
    State<int> key(1);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future();
    Driver driver([&] {
        const auto prepare = [=] {
            return [number = key(), released](std::stop_token) {
                released.wait();
                return number;
            };
        };
        return Text("Page").task(key, prepare, [&](int number) { events_.push_back(std::to_string(number)); });
    });
    key.set(2);
    release.set_value();
    driver.settle();
    EXPECT_THAT(events_, ElementsAre("2"));
}

TEST_F(Input, ANameShowsItsControlsWrittenOutButIsCopiedAsItIs) {
    const std::string sentence = "Move “" + Strings::isolatedName("rlo-\u202Egpj.exe") + "” to the Trash?";
    const auto drawn = [](const std::string& text) {
        Driver driver([=] { return Text(text).selectable(); }, {360, 40});
        driver.settle();
        return driver.window().host().surface().widget().grab().toImage();
    };
    EXPECT_EQ(drawn(sentence), drawn("Move “rlo-<U+202E>gpj.exe” to the Trash?"));

    Driver driver([=] { return Text(sentence).selectable(); });
    driver.settle();
    QAccessibleInterface& window = *QAccessible::queryAccessibleInterface(&driver.window().host().surface().widget());
    EXPECT_EQ(window.child(0)->text(QAccessible::Name).toStdString(),
              "Move “\u2068rlo-<U+202E>gpj.exe\u2069” to the Trash?");
    driver.doubleClick("Move*");
    driver.press("Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Move “rlo-\u202Egpj.exe” to the Trash?");
}

TEST_F(Input, SelectableTextIsCopied) {
    Driver driver([] { return Text("brew services stop redis").selectable(); });
    driver.doubleClick("brew*");
    driver.press("Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text(), "brew services stop redis");
}

TEST_F(Input, AFolderIsChosenWithoutBlocking) {
    Driver driver([] { return Text("Page"); });
    const std::string folder = std::getenv("HOME");
    chooseFolder("Choose", [&](std::string path) { events_.push_back(path); });
    driver.chooseFolder(folder);
    EXPECT_THAT(events_, ElementsAre(folder));
}

TEST_F(Input, AScreenReaderFindsAndWorksTheControls) {
    State<bool> on;
    Driver driver([=] {
        return Column{.items = {Text("Title"), Toggle("Watch", on), IconButton("xmark", "Close", {})}};
    });
    driver.settle();
    QAccessibleInterface& window = *QAccessible::queryAccessibleInterface(&driver.window().host().surface().widget());
    ASSERT_EQ(window.childCount(), 3);
    EXPECT_EQ(window.child(2)->text(QAccessible::Name), "Close");
    window.child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    driver.settle();
    EXPECT_EQ(window.child(1)->role(), QAccessible::CheckBox);
    EXPECT_TRUE(window.child(1)->state().checked);
}

} // namespace
