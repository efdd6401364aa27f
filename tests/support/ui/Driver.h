#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

/// The off-screen application of this program, made on first use. Call it before making any view.
ui::Application& testApplication();

/// Names something on screen by its text, its accessible name or its tooltip; "*" at either end stands for any text.
/// Controls are preferred to plain texts. Only the uppermost sheet or dialog is searched while one is open.
struct Target {
    Target(const char* text) : text(text) {}
    Target(std::string text, std::string near = {}) : text(std::move(text)), near(std::move(near)) {}

    std::string text;
    /// Picks, among several, the one in the same row or card as this text: `{"Actions", "node_modules"}`.
    std::string near;
};

/// Works a window as a user does, with real pointer and key events. Every call first lets the window come to rest.
/// A target that can't be found throws with a list of what is shown.
class Driver {
public:
    /// Opens a window with this content, and destroys it at the end: declare the driver after the model.
    explicit Driver(const ui::Builder& content, ui::Size size = {1000, 680});
    /// Drives a window that somebody else opened.
    explicit Driver(ui::Window& window);
    Driver(const Driver&) = delete;
    ~Driver();

    /// Throws once it has closed, as does everything that works it.
    ui::Window& window() const;

    /// Runs whenever the driver lets things settle: `[&] { manualScheduler.settle(); }`.
    ui::Action alsoSettle;
    /// Whether settling waits for the background jobs of the application's scheduler.
    bool waitsForBackground = true;

    /// Runs events, bindings, layout and painting until nothing is left to do.
    void settle();
    /// Settles until the condition holds; throws after `seconds`.
    void waitUntil(const std::function<bool()>& condition, double seconds = 60);

    // Reading. Rows of lazy lists exist only near the visible part.
    std::vector<std::string> texts();
    /// Every text a user can meet here: those shown, tooltips and accessible names, and the titles and tooltips of
    /// the menu bar's menus and of the open menu.
    std::vector<std::string> allTexts();
    bool shows(const Target& target);
    int count(const Target& target);
    bool isEnabled(const Target& target);
    /// None for a mixed box.
    std::optional<bool> isChecked(const Target& target);
    /// A field's text, a pop-up's choice, or any accessible value.
    std::string value(const Target& target);
    std::string help(const Target& target);
    ui::Rect frame(const Target& target);
    /// The accessible name of what has the focus.
    std::string focused();
    /// Whether a dialog is open; `texts()` then gives its title, message and buttons, and `click()` answers it.
    bool hasDialog();

    // Pointer. The target is scrolled into view first.
    void click(const Target& target);
    void doubleClick(const Target& target);
    void rightClick(const Target& target);
    void hover(const Target& target);
    /// `modifiers` is "", "Ctrl" or "Shift".
    void clickAt(ui::Point point, const std::string& modifiers = {});
    void hoverAt(ui::Point point);
    void scrollAt(ui::Point point, double distance);
    /// Scrolls down through the window's lists until the target exists.
    void scrollTo(const Target& target);

    // Keyboard.
    /// A key such as "Tab", "Shift+Tab", "Return", "Escape", "Space", "Down" or "Ctrl+N".
    void press(const std::string& key);
    void type(const std::string& text);
    /// Clicks the field with this prompt and replaces its text.
    void fill(const Target& field, const std::string& text);

    // Menus.
    /// The lines of the open menu: "-" for a divider, and disabled ones in parentheses.
    std::vector<std::string> menuItems();
    /// Chooses from the open menu, or else from the menu bar.
    void choose(const std::string& title);
    void closeMenu();
    /// Answers the open folder chooser.
    void chooseFolder(const std::string& path);

    void savePng(const std::string& path);
    /// Whether what the window last put on screen is what drawing all of it afresh would show: nothing that
    /// changed was left unpainted.
    bool isPaintedUpToDate();

private:
    ui::Node& find(const Target& target);
    ui::Point reach(const Target& target);

    ui::Window* window_;
    bool ownsWindow_;
};
