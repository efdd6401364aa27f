#include "platform/ui/Application.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeMachine.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/ui/TestApp.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

using namespace testing;

namespace {

constexpr std::uint64_t gibibyte = 1ULL << 30;

/// A name on the disk that holds the other system's words, which must stay as it is.
constexpr const char* nameWithTheirWords = "Finder notes for macOS.mov";

/// The other system's names of its places and things.
const std::regex theirWords(R"(Finder|macOS|\bMac\b|Apple|⌘|menu bar|System Settings|Login Items|Full Disk Access|)"
                            R"(iCloud|launchd|Library folder|Quick Look|Safari|simulators|device backups|)"
                            R"(Mail, Messages|\bInstalled Apps \()",
                            std::regex::icase);

struct Reading {
    std::string where;
    std::string text;
};

/// A Linux home, scanned, with something on every screen, and a machine with programs in every card.
class LinuxWords : public Test {
protected:
    LinuxWords() {
        TemporaryHome::writeBytes(std::string("Videos/") + nameWithTheirWords, 3'000'000);
        TemporaryHome::writeBytes("Videos/holiday.mp4", 120'000'000);
        TemporaryHome::writeBytes(".cache/pip/http/wheel", 30'000'000);
        TemporaryHome::writeBytes("Downloads/tool_1.0_amd64.deb", 20'000'000);
        TemporaryHome::setModified("Downloads/tool_1.0_amd64.deb", Dates::now() - 400 * Dates::day);
        TemporaryHome::write("Projects/site/package.json", "{}");
        TemporaryHome::writeBytes("Projects/site/node_modules/lib/index.js", 40'000'000);
        TemporaryHome::setModified("Projects/site/package.json", Dates::now() - 300 * Dates::day);
        TemporaryHome::setModified("Projects/site/node_modules/lib/index.js", Dates::now() - 300 * Dates::day);
        TemporaryHome::writeBytes(".local/share/Trash/files/old.iso", 50'000'000);
        TemporaryHome::write(".local/share/Trash/info/old.iso.trashinfo",
                             "[Trash Info]\nPath=/tmp/old.iso\nDeletionDate=2024-01-01T10:00:00\n");

        TemporaryHome::writeBytes(".var/app/com.example.Player/data/library.db", 50'000'000);
        machine_->launchd = false;
        machine_->addApp(30, "Editor", 3 * gibibyte, 1);
        machine_->addApp(31, "Player", gibibyte / 2);
        machine_->addTool(40, "worker", gibibyte / 4);
        app_.model.services.monitor.machine = machine_;
        app_.model.services.monitor.notifications = &notifications_;
        app_.model.services.monitor.loginItem = &loginItem_;
        user_ = &app_.launch();
        user_->alsoSettle = [this] { scheduler_.settle(); };
        user_->click("Home");
        user_->click("Scan");
        user_->waitUntil([&] { return user_->shows("Scanned just now"); });
    }

    AppModel& model() { return *app_.model; }

    /// Everything the driver's window says now, scrolled through from top to bottom.
    void read(Driver& driver, const std::string& where) {
        const ui::Point middle{driver.window().size().width / 2, driver.window().size().height / 2};
        for (int page = 0; page < 12; ++page) {
            for (const std::string& text : driver.allTexts())
                readings_.push_back({where, text});
            driver.scrollAt(middle, 600);
        }
    }

    void readMenu(Driver& driver, const std::string& where) {
        for (const std::string& item : driver.menuItems())
            readings_.push_back({where + " menu", item});
        driver.closeMenu();
    }

    void readEverything() {
        for (const Screen screen : Screens::allCases) {
            user_->click({Screens::title(screen), "Files by Type"});
            read(*user_, Screens::title(screen));
        }

        user_->click({Screens::title(Screen::explore), "Files by Type"});
        user_->rightClick("Videos");
        readMenu(*user_, "Explore");
        user_->press("Alt+1");
        user_->rightClick(nameWithTheirWords);
        readMenu(*user_, "Videos");
        user_->rightClick(nameWithTheirWords);
        user_->choose("Preview");
        read(*user_, "Preview");
        user_->press("Escape");
        user_->click({Screens::title(Screen::junk), "Files by Type"});
        user_->rightClick("*Trash*");
        readMenu(*user_, "Caches & Junk");
        user_->click({Screens::title(Screen::memory), "Files by Type"});
        for (const char* row : {"Editor", "Player", "worker"}) {
            user_->scrollTo({"Actions", row});
            user_->click({"Actions", row});
            readMenu(*user_, std::string("Memory ") + row);
        }
        user_->scrollTo({"Actions", "Editor"});
        user_->click({"Actions", "Editor"});
        user_->choose("Limit Memory…");
        read(*user_, "Limit sheet");
        user_->press("Escape");

        // A review, its confirmation and its result; the second time, of emptying the Trash alone.
        if (!hasCleaned_) {
            user_->press("Alt+1");
            user_->click("holiday.mp4");
        } else {
            user_->click({Screens::title(Screen::junk), "Files by Type"});
            user_->click("Expand All");
            user_->click("Empty the Trash");
        }
        user_->click({Screens::title(Screen::cleanup), "Files by Type"});
        read(*user_, "Review Cleanup");
        user_->click(hasCleaned_ ? "Delete Permanently" : "Move to Trash");
        read(*user_, "Confirmation");
        if (!hasCleaned_) {
            user_->click("Move *");
            user_->waitUntil([&] { return !model().cleaning(); });
            read(*user_, "Result sheet");
            user_->press("Escape");
            hasCleaned_ = true;
            user_->click({Screens::title(Screen::history), "Files by Type"});
            user_->click("Empty from Trash…");
            read(*user_, "History's confirmation");
            user_->press("Escape");
        } else {
            EXPECT_TRUE(user_->shows("Delete 1 item for good?") && user_->shows("Delete 50 MB Permanently"));
            user_->press("Escape");
            model().clearSelection();
        }

        user_->press("Ctrl+,");
        Driver settings(*ui::Window::find(AppDelegate::settingsWindowID));
        settings.alsoSettle = user_->alsoSettle;
        read(settings, "Settings");
        settings.window().close();

        // A limit that is told of, as a notification.
        model().memory.setLimit({"app:/Applications/Editor.app", "Editor", gibibyte, MemoryLimit::Action::warn});
        scheduler_.advance(40);
        user_->settle();
        for (const auto& posted : notifications_.posted)
            readings_.push_back({"Notification", posted.title + "\n" + posted.body});
    }

    ManualScheduler scheduler_;
    std::shared_ptr<FakeMachine> machine_ = std::make_shared<FakeMachine>(scheduler_);
    FakeNotificationCenter notifications_;
    FakeLoginItem loginItem_;
    TestApp app_{scheduler_};
    Driver* user_ = nullptr;
    std::vector<Reading> readings_;
    bool hasCleaned_ = false;
};

TEST_F(LinuxWords, NoScreenSheetMenuOrNotificationSpeaksOfTheOtherSystemButInNamesFromTheDisk) {
    for (const bool dark : {false, true}) {
        ui::Application::shared().setAppearance(dark ? ui::Appearance::dark : ui::Appearance::light);
        readEverything();
    }
    ASSERT_THAT(readings_, Contains(Field(&Reading::where, "Notification")));
    EXPECT_THAT(readings_, Contains(Field(&Reading::text, HasSubstr(nameWithTheirWords))));
    EXPECT_THAT(readings_, Contains(Field(&Reading::text, "Show in File Manager")));
    std::set<std::pair<std::string, std::string>> distinct;
    for (const auto& [where, text] : readings_)
        distinct.emplace(where, text);
    for (const auto& [where, text] : distinct) {
        const std::string withoutNames = std::regex_replace(text, std::regex(nameWithTheirWords), "");
        EXPECT_FALSE(std::regex_search(withoutNames, theirWords)) << where << ": " << text;
    }
}

/// What the sample data may not show: the words and things of the system it was first made for.
const std::regex
    anotherSystemsSample(R"(Macintosh|macOS|\bMac\b|iCloud|iPhone|iPad|\biOS\b|Xcode|[Ss]imulator|Library|)"
                         R"(Safari|Mail attachments|Messages|\.app\b|\.dmg\b|\.pkg\b|\.xip\b|APFS|)"
                         R"(App container|Allowed|squeezed)");

/// The sample data on a machine that doesn't squeeze memory, every screen in light and dark.
TEST(SampleWords, NoScreenOfTheSampleShowsAnotherSystemsPlacesOrThings) {
    ManualScheduler scheduler;
    const auto machine = std::make_shared<FakeMachine>(scheduler);
    machine->state.snapshot.compresses = false;
    machine->launchd = false;
    machine->addApp(30, "Editor", 3 * gibibyte, 1);
    FakeNotificationCenter notifications;
    FakeLoginItem loginItem;
    TestApp app(scheduler);
    app.model.services.monitor.machine = machine;
    app.model.services.monitor.notifications = &notifications;
    app.model.services.monitor.loginItem = &loginItem;
    Driver& user = app.launch();
    user.alsoSettle = [&] { scheduler.settle(); };
    user.click("Try Sample Data");
    user.waitUntil([&] { return app.model->result() != nullptr; });

    std::set<std::pair<std::string, std::string>> readings;
    const auto read = [&](Driver& driver, const std::string& where) {
        const ui::Point middle{driver.window().size().width / 2, driver.window().size().height / 2};
        for (int page = 0; page < 16; ++page) {
            for (const std::string& text : driver.allTexts())
                readings.emplace(where, text);
            driver.scrollAt(middle, 600);
        }
    };
    for (const bool dark : {false, true}) {
        ui::Application::shared().setAppearance(dark ? ui::Appearance::dark : ui::Appearance::light);
        for (const Screen screen : Screens::allCases) {
            user.click({Screens::title(screen), "Files by Type"});
            read(user, Screens::title(screen));
            if (user.shows("Expand All")) {
                user.click("Expand All");
                read(user, Screens::title(screen) + " expanded");
            }
        }
        user.press("Ctrl+,");
        Driver settings(*ui::Window::find(AppDelegate::settingsWindowID));
        settings.alsoSettle = user.alsoSettle;
        read(settings, "Settings");
        settings.window().close();
    }

    EXPECT_TRUE(readings.contains({"Overview", "Startup disk"}));
    EXPECT_THAT(readings, Contains(Pair("Developer expanded", HasSubstr("Android"))));
    EXPECT_THAT(readings, Contains(Pair(_, "Flatpak data")));
    for (const auto& [where, text] : readings)
        EXPECT_FALSE(std::regex_search(text, anotherSystemsSample)) << where << ": " << text;
}

} // namespace
