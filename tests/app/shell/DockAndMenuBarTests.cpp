#include "app/shell/DockTileController.h"
#include "app/shell/DockTileView.h"
#include "app/shell/StatusItemController.h"
#include "tests/support/FakeMachine.h"
#include "tests/support/ui/TestApp.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using enum DockMemoryDisplay;

struct DockTileTest : testing::Test {
    /// A machine with 100 GB.
    static MemorySnapshot reading(double usedGigabytes, MemoryPressure pressure = MemoryPressure::normal) {
        const auto used = static_cast<std::uint64_t>(usedGigabytes * gibibyte);
        return {.total = 100 * gibibyte, .app = used - 2, .wired = 1, .compressed = 1, .pressure = pressure};
    }

    bool redraws(const std::optional<MemorySnapshot>& snapshot, DockMemoryDisplay display) {
        const std::size_t before = icons.size();
        tile.update(snapshot, display);
        return icons.size() > before;
    }

    ui::Application& application = testApplication();
    std::vector<ui::Image> icons;
    DockTileController tile{[this](const ui::Image& icon) { icons.push_back(icon); }};
};

TEST_F(DockTileTest, WordsTheUsedMemory) {
    const std::tuple<double, DockMemoryDisplay, const char*> cases[] = {
        {77.9, percent, "77%"},       {130, percent, "100%"},   {12.6, gigabytes, "13 GB"}, {9.94, gigabytes, "9.9 GB"},
        {9.96, gigabytes, "10.0 GB"}, {10, gigabytes, "10 GB"}, {130, gigabytes, "130 GB"},
    };
    for (const auto& [used, display, text] : cases) {
        tile.update(reading(used), display);
        EXPECT_EQ(tile.shownText(), text);
    }
}

TEST_F(DockTileTest, IsDrawnOnlyWhenWhatItShowsChanges) {
    EXPECT_FALSE(redraws(std::nullopt, percent));
    EXPECT_TRUE(redraws(reading(61.9), percent));
    EXPECT_TRUE(redraws(reading(62.1), percent));
    EXPECT_FALSE(redraws(reading(62.9), percent));
    EXPECT_TRUE(redraws(reading(62.9, MemoryPressure::warning), percent));
    EXPECT_TRUE(redraws(reading(61.9), gigabytes));
    EXPECT_TRUE(redraws(reading(62.1), gigabytes)) << "the same text, but another step of the bar";

    EXPECT_TRUE(redraws(reading(62.1), off));
    EXPECT_TRUE(icons.back().pixels() == icons.front().pixels());
    EXPECT_EQ(tile.shownText(), std::nullopt);
    EXPECT_FALSE(redraws(MemorySnapshot{}, gigabytes));
    EXPECT_TRUE(redraws(reading(62.1), gigabytes));
}

TEST_F(DockTileTest, FillsItsBarInTheColorOfThePressure) {
    const std::pair<MemoryPressure, std::uint32_t> colors[] = {{MemoryPressure::normal, 0xFF0CA30C},
                                                               {MemoryPressure::warning, 0xFFFAB219},
                                                               {MemoryPressure::critical, 0xFFD03B3B}};
    for (const auto& [pressure, color] : colors) {
        // On 128 pixels the bar runs from 23 to 105, through row 109.
        const auto half = DockTileView{0.5, pressure, "50%"}.image(128).pixels();
        EXPECT_EQ(half.at(109 * 128 + 60), color);
        EXPECT_NE(half.at(109 * 128 + 66), color);
        EXPECT_EQ(half.at(30 * 128 + 64) >> 24, 0xFFU) << "the icon lies behind the badge";
        EXPECT_EQ((DockTileView{0, pressure, "0%"}.image(128).pixels().at(109 * 128 + 25)), color);
    }
}

struct FakeTray : Tray {
    struct Item : TrayItem {
        explicit Item(FakeTray& tray) : tray(tray) { ++tray.items; }
        ~Item() override { --tray.items; }
        void show(const Look& look) override { tray.looks.push_back(look); }
        Position position() const override { return {400, 10}; }

        FakeTray& tray;
    };

    bool isAvailable() const override { return true; }
    std::unique_ptr<TrayItem> add(Job onClick, const std::vector<Command>& commands) override {
        click = std::move(onClick);
        menu = commands;
        return std::make_unique<Item>(*this);
    }

    int items = 0;
    std::vector<TrayItem::Look> looks;
    Job click;
    std::vector<Command> menu;
};

struct MenuBarTest : testing::Test {
    MenuBarTest() {
        app.model.services.monitor.machine = machine;
        app.delegate.outside.canShowStatusItem = [] { return true; };
        app.launch().settle();
        item.emplace(&*app.model, tray, [this] { app.delegate.terminate(); });
        app.delegate.outside.updateStatusItem = [this](bool enabled) { item->update(enabled); };
        app.model->setKeepInMenuBar(true);
    }

    MemoryMonitor& memory() { return app.model->memory; }
    static ui::Window* popover() { return ui::Window::find(StatusItemController::popoverID); }

    Driver openPopover() {
        // Off screen, closing a window queues the application's deactivation, at which Qt closes every popover.
        QCoreApplication::processEvents();
        tray.click();
        if (!popover()) throw std::runtime_error("The popover didn't open.");
        return Driver(*popover());
    }

    void setOver(const std::set<std::string>& keys) {
        memory().limits = std::vector<MemoryLimit>{{"z", "Zebra", gibibyte}, {"a", "Ant", gibibyte}};
        memory().limitsOver = keys;
        Binding::flush();
    }

    std::shared_ptr<FakeMachine> machine = std::make_shared<FakeMachine>(testApplication().scheduler());
    TestApp app;
    FakeTray tray;
    std::optional<StatusItemController> item;
};

TEST_F(MenuBarTest, TheIconNamesTheProgramsOverTheirLimits) {
    const TrayItem::Look plain = tray.looks.back();
    EXPECT_EQ(plain.tooltip, "");
    EXPECT_EQ(plain.description, "Sorrelwick memory");
    memory().apply(machine->read());
    Binding::flush();
    EXPECT_EQ(tray.looks.size(), 1U) << "a sample alone draws nothing";

    setOver({"a"});
    EXPECT_EQ(tray.looks.back().description, "Sorrelwick memory: Ant is over its memory limit");
    EXPECT_TRUE(std::ranges::count(tray.looks.back().pixels, 0xFFFF3B30) > 100);
    setOver({"a", "z"});
    EXPECT_EQ(tray.looks.back().tooltip, "Over their memory limits: Zebra, Ant");
    setOver({});
    EXPECT_EQ(tray.looks.back().tooltip, "");
    EXPECT_TRUE(tray.looks.back().pixels == plain.pixels);
}

TEST_F(MenuBarTest, ThereIsOneItemWhileItIsSwitchedOn) {
    app.model->setKeepInMenuBar(true);
    EXPECT_EQ(tray.items, 1);
    tray.click();
    app.model->setKeepInMenuBar(false);
    EXPECT_EQ(tray.items, 0);
    EXPECT_FALSE(popover());
    setOver({"z"});
    EXPECT_EQ(tray.looks.size(), 1U);

    app.model->setKeepInMenuBar(true);
    setOver({"a"});
    EXPECT_EQ(tray.looks.back().tooltip, "Ant is over its memory limit");
}

TEST_F(MenuBarTest, ThePopoverSumsUpAFreshSample) {
    machine->state.snapshot.app += gibibyte;
    Driver driver = openPopover();
    EXPECT_THAT(driver.texts(),
                ElementsAre(testing::MatchesRegex("9.* GB of 16.* GB"), "Healthy", "Open Memory", "Quit Sorrelwick"));

    setOver({"a"});
    const BackgroundEntry needed({.footprint = gibibyte}, BackgroundEntry::Kind::tool);
    BackgroundEntry unneeded({.footprint = 300 << 20}, BackgroundEntry::Kind::tool);
    unneeded.reasons = {BackgroundEntry::Updater{}};
    memory().background = std::vector{needed, unneeded};
    EXPECT_TRUE(driver.shows("Ant is over its memory limit"));
    EXPECT_TRUE(driver.shows("1 background program probably not needed — 300 MB"));
    memory().background = std::vector{unneeded, needed, unneeded};
    EXPECT_TRUE(driver.shows("2 background programs probably not needed — 600 MB"));

    std::vector<MemoryMonitor::LimitEvent> events;
    for (const char* name : {"Newest", "Newer", "New", "Oldest"})
        events.push_back({Uuid::random(), 0, name, 2 * gibibyte, gibibyte, "Stopped"});
    memory().limitEvents = events;
    EXPECT_EQ(driver.count("*: Stopped"), 3);
    EXPECT_FALSE(driver.shows("*Oldest*"));

    memory().snapshot = std::nullopt;
    EXPECT_EQ(driver.texts().front(), "Ant is over its memory limit");
}

TEST_F(MenuBarTest, ThePopoverClosesOnASecondClickAndOnEscape) {
    tray.click();
    tray.click();
    EXPECT_FALSE(popover());
    openPopover().press("Escape");
    EXPECT_FALSE(popover());
}

TEST_F(MenuBarTest, OpensTheMemoryScreenWithoutAWindowAndQuits) {
    ui::Window::find(AppDelegate::mainWindowID)->close();
    openPopover().click("Open Memory");
    EXPECT_FALSE(popover());
    EXPECT_TRUE(ui::Window::find(AppDelegate::mainWindowID));
    EXPECT_EQ(app.model->screen(), Screen::memory);
    EXPECT_EQ(app.exitStatus, std::nullopt);

    openPopover().click("Quit Sorrelwick");
    EXPECT_EQ(app.exitStatus, 0);
}

} // namespace
