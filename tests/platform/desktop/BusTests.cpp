#include "platform/system/FileDescriptor.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/UserFolders.h"
#include "platform/ui/qt/QtScheduler.h"
#include "tests/platform/desktop/PrivateBus.h"

#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Delivery = NotificationCenter::Delivery;
using Permission = NotificationCenter::Permission;
using testing::ElementsAre;

constexpr const char* notificationsName = "org.freedesktop.Notifications";

struct NotificationService : BusService {
    explicit NotificationService(const QString& name = notificationsName)
        : BusService(name, "/org/freedesktop/Notifications", notificationsName) {
        methods["GetCapabilities"] = [this](const auto&) { return QVariantList{QVariant(capabilities)}; };
        methods["Notify"] = [this](const QVariantList& arguments) {
            replaced.push_back(arguments[1].toUInt());
            return QVariantList{replaced.back() != 0 ? replaced.back() : ++lastNumber};
        };
    }

    QVariant last(int argument) { return calls["Notify"].back().arguments().at(argument); }

    QStringList capabilities{"actions", "body", "body-markup"};
    unsigned lastNumber = 0;
    std::vector<unsigned> replaced; ///< What each notification asked to replace.
};

struct WithoutBus : testing::Test {
    /// A connection that is still being made would be closed during the next test.
    void TearDown() override {
        comesTrue([] { return static_cast<ui::QtScheduler&>(testApplication().scheduler()).isIdle(); });
    }

    /// Also lets every signal arrive that the service sent before.
    std::optional<Permission> permission() {
        std::optional<Permission> answer;
        center.readPermission([&](Permission read) { answer = read; });
        comesTrue([&] { return answer.has_value(); });
        return answer;
    }

    std::optional<Delivery> post(const std::string& id, const std::string& body = "Body") {
        std::optional<Delivery> answer;
        center.post({id, "A <title>", body}, [&](Delivery delivery) { answer = delivery; });
        comesTrue([&] { return answer.has_value(); });
        return answer;
    }

    Desktop desktop{testApplication().scheduler()};
    NotificationCenter& center = desktop.notifications();
};

struct OnBus : WithoutBus {
    PrivateBus bus;
};

TEST_F(WithoutBus, NotificationsAreOffAndNothingIsHeard) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", std::getenv("DBUS_SESSION_BUS_ADDRESS"), 1);
    desktop.watchColorScheme([](auto) { ADD_FAILURE(); });
    desktop.watchSleep([] { ADD_FAILURE(); });
    EXPECT_EQ(permission(), Permission::noService);
    EXPECT_EQ(post("a"), Delivery::noService);
    EXPECT_EQ(post("a"), Delivery::noService);
}

TEST_F(OnBus, ABusThatDoesNotAnswerHoldsUpNothing) {
    const NotificationService service;
    kill(bus.pid(), SIGSTOP);
    bool isAnswered = false, hasTurned = false;
    center.readPermission([&](Permission) { isAnswered = true; });
    desktop.watchColorScheme([](auto) {});
    Desktop(testApplication().scheduler()).notifications().readPermission([](Permission) { ADD_FAILURE(); });
    testApplication().scheduler().post([&] { hasTurned = true; });
    EXPECT_TRUE(comesTrue([&] { return hasTurned; }));
    EXPECT_FALSE(isAnswered);

    kill(bus.pid(), SIGCONT);
    EXPECT_EQ(permission(), Permission::allowed);
    EXPECT_TRUE(isAnswered);
}

TEST_F(OnBus, NotificationsFollowTheirService) {
    // Without a service there is nothing that could turn them on, which is not the same as turned off.
    EXPECT_EQ(permission(), Permission::noService);
    EXPECT_EQ(post("a"), Delivery::noService);

    NotificationService service;
    EXPECT_EQ(permission(), Permission::allowed);
    EXPECT_EQ(post("a"), Delivery::delivered);
    EXPECT_EQ(service.calls["Notify"].back().signature(), "susssasa{sv}i");

    service.methods.erase("Notify");
    EXPECT_EQ(post("a"), Delivery::failed);

    kill(bus.pid(), SIGKILL);
    EXPECT_EQ(post("a"), Delivery::noService);
}

TEST_F(OnBus, TheBodyNeverReadsAsMarkup) {
    NotificationService service;
    post("a", "<a href='x'>R&D</a> \xFF");
    EXPECT_EQ(service.last(3).toString().toStdString(), "A <title>");
    EXPECT_EQ(service.last(4).toString().toStdString(), "&lt;a href='x'&gt;R&amp;D&lt;/a&gt; \uFFFD");

    service.capabilities.removeAll("body-markup");
    post("a", "R&D");
    EXPECT_EQ(service.last(4).toString().toStdString(), "R&D");
}

TEST_F(OnBus, ANotificationReplacesTheOneOfItsIdThatIsStillShown) {
    NotificationService service;
    center.post({"a"}, [](Delivery) {});
    center.post({"b"}, [](Delivery) {});
    post("a");
    service.emitSignal("NotificationClosed", {1U, 2U});
    post("a");
    post("b");
    EXPECT_THAT(service.replaced, ElementsAre(0, 0, 1, 0, 2));

    service.giveUp(notificationsName);
    NotificationService successor;
    post("b");
    EXPECT_THAT(successor.replaced, ElementsAre(0));
}

TEST_F(OnBus, OnlyClicksOnOurOwnNotificationsCount) {
    NotificationService service, impostor("org.example.Impostor");
    int clicks = 0;
    center.onClick([&] { ++clicks; });
    post("a");
    EXPECT_EQ(service.last(5).toStringList().value(0), "default");

    impostor.emitSignal("ActionInvoked", {1U, "default"});
    impostor.giveUp("org.example.Impostor");
    service.emitSignal("ActionInvoked", {7U, "default"});
    permission();
    EXPECT_EQ(clicks, 0);

    service.emitSignal("ActionInvoked", {1U, "default"});
    permission();
    EXPECT_EQ(clicks, 1);
}

TEST_F(OnBus, TheColorSchemeIsReadAndFollowed) {
    const auto wrapped = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
    BusService portal("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                      "org.freedesktop.portal.Settings");
    portal.methods["Read"] = [&](const auto&) { return QVariantList{wrapped(wrapped(1U))}; };
    std::vector<std::optional<bool>> told;
    desktop.watchColorScheme([&](std::optional<bool> dark) { told.push_back(dark); });
    ASSERT_TRUE(comesTrue([&] { return told.size() == 1; }));

    portal.emitSignal("SettingChanged", {"org.freedesktop.appearance", "contrast", wrapped(1U)});
    for (const unsigned scheme : {2U, 0U})
        portal.emitSignal("SettingChanged", {"org.freedesktop.appearance", "color-scheme", wrapped(scheme)});
    ASSERT_TRUE(comesTrue([&] { return told.size() >= 3; }));
    EXPECT_THAT(told, ElementsAre(true, false, std::nullopt));
}

TEST_F(OnBus, SleepWaitsForTheHandlerEachTime) {
    BusService manager("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager");
    FileDescriptor delay;
    manager.methods["Inhibit"] = [&](const QVariantList& arguments) {
        EXPECT_EQ(arguments.last(), "delay");
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        delay = FileDescriptor(ends[0]);
        return QVariantList{QVariant::fromValue(QDBusUnixFileDescriptor(FileDescriptor(ends[1]).get()))};
    };
    const auto isReleased = [&] {
        pollfd state{delay.get(), 0, 0};
        return poll(&state, 1, 0) == 1;
    };
    std::size_t sleeps = 0;
    desktop.watchSleep([&] {
        EXPECT_FALSE(isReleased());
        ++sleeps;
    });

    for (const std::size_t night : {1U, 2U}) {
        ASSERT_TRUE(comesTrue([&] { return manager.calls["Inhibit"].size() == night; }));
        manager.emitSignal("PrepareForSleep", {true});
        EXPECT_TRUE(comesTrue(isReleased));
        EXPECT_EQ(sleeps, night);
        manager.emitSignal("PrepareForSleep", {false});
    }
}

TEST_F(OnBus, TheFileManagerIsGivenEveryByteOfThePaths) {
    BusService files("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1");
    files.methods["ShowItems"] = [](const auto&) { return QVariantList(); };
    desktop.workspace().reveal({"/a b/100%#?.txt", "/caf\xE9"});
    ASSERT_TRUE(comesTrue([&] { return !files.calls.empty(); }));
    const QDBusMessage call = files.calls["ShowItems"].at(0);
    EXPECT_EQ(call.signature(), "ass");
    EXPECT_EQ(call.arguments()[0].toStringList().join(' ').toStdString(),
              "file:///a%20b/100%25%23%3F.txt file:///caf%E9");
}

} // namespace

namespace {

TEST_F(OnBus, AnItemInTheTrashIsShownInTheDesktopsTrashWhereItCanBePutBack) {
    BusService files("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1");
    files.methods["ShowItems"] = [](const auto&) { return QVariantList(); };
    files.methods["ShowFolders"] = [](const auto&) { return QVariantList(); };
    const std::string homeTrash = TrashFolder::ofHome(UserFolders::home());

    desktop.workspace().reveal({homeTrash + "/report 1.pdf", "/srv/notes.txt"});
    ASSERT_TRUE(comesTrue([&] { return !files.calls["ShowItems"].empty(); }));
    EXPECT_EQ(files.calls["ShowItems"].at(0).arguments()[0].toStringList().join(' ').toStdString(),
              "trash:///report%201.pdf file:///srv/notes.txt");

    // Another disk's Trash shows its items among the desktop's Trash under names of the file manager's own.
    desktop.workspace().reveal({"/media/u/STICK/.Trash-1000/files/a.txt"});
    ASSERT_TRUE(comesTrue([&] { return !files.calls["ShowFolders"].empty(); }));
    EXPECT_EQ(files.calls["ShowFolders"].at(0).arguments()[0].toStringList().join(' ').toStdString(), "trash:///");
    EXPECT_EQ(files.calls["ShowItems"].size(), 1u);
}

} // namespace
