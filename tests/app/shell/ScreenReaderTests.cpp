#include "core/cleanup/HistoryStore.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>

#include <filesystem>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::Not;

namespace {

/// A name that reads "rlo-exe.jpg" where its control takes effect.
const std::string spoofingName = "rlo-\u202Egpj.exe";

/// Beside this file, which the compiler names from where the program is built.
const std::string listener = (std::filesystem::path(SORRELWICK_PROGRAM).parent_path() / __FILE__)
                                 .replace_filename("ScreenReader.py")
                                 .lexically_normal();

/// What a screen reader hears of the real program on its own display and buses, one finding a line.
std::vector<std::string> heard(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {listener, SORRELWICK_PROGRAM});
    const Subprocess::Result result = Subprocess::run("/usr/bin/python3", arguments, {.timeout = 240});
    EXPECT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> lines;
    for (const std::string_view line : Strings::lines(result.output))
        lines.emplace_back(line);
    return lines;
}

std::vector<std::string> spoken(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines)
        if (line.starts_with("said ")) names.push_back(line.substr(5));
    return names;
}

/// Runs the body without root's privileges, as a user that the system knows by name: the buses refuse to serve one
/// it doesn't.
void asKnownOrdinaryUser(const std::function<void()>& body) {
    if (geteuid() != 0) return body();
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    inChildProcess([&] {
        const std::string root = TemporaryHome::scratch();
        ASSERT_EQ(lchown(root.c_str(), user, group), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            ASSERT_EQ(lchown(entry.path().c_str(), user, group), 0) << entry.path();
        ASSERT_EQ(setgroups(0, nullptr), 0);
        ASSERT_EQ(setgid(group), 0);
        ASSERT_EQ(setuid(user), 0);
        body();
    });
}

void skipUnlessAScreenReaderCanListen() {
    for (const char* program : {"Xvfb", "dbus-daemon", "openbox"})
        if (!Subprocess::find(program)) GTEST_SKIP() << program << " is not installed";
    if (Subprocess::run("/usr/bin/python3", {"-c", "import pyatspi"}).status != 0)
        GTEST_SKIP() << "python3-pyatspi is not installed";
}

TEST(ScreenReader, HearsWhatChangesOnTheSampleDataAndDuringAScan) {
    skipUnlessAScreenReaderCanListen();
    asKnownOrdinaryUser([] {
        // One cleanup in the History, so that it can be cleared.
        CleanupRecord record{.title = spoofingName, .originalPath = TemporaryHome::path(spoofingName)};
        ASSERT_EQ(
            HistoryStore(UserHome::ofThisProcess(), Path::append(UserFolders::applicationSupport(), "History.json"))
                .save({CleanupSession{.date = 1'700'000'000, .records = {record}}}),
            std::nullopt);

        const auto sample = heard({"sample"});
        for (const char* what :
             {"children-changed as a screen opens", "each row by the arrows with its size and state",
              "the field's focus before its caret", "the screen's name with its field",
              "the window named after its screen", "a review row's size and tier", "the next review row by the arrows",
              "children-changed as a list's rows change", "checked by keyboard", "the name of the selected total",
              "the new total where the focus is", "the picker's value", "a session collapsed", "a session expanded",
              "an alert as the confirmation opens"})
            EXPECT_THAT(sample, Contains(std::string("heard ") + what));
        EXPECT_THAT(sample, Contains("alert Clear the cleanup history?"));
        EXPECT_THAT(spoken(sample), AllOf(Not(testing::IsEmpty()),
                                          Each(AllOf(HasSubstr("rlo-<U+202E>gpj.exe"), Not(HasSubstr("\u202E"))))));

        // A home whose folders are slow to list.
        for (int folder = 0; folder < 1000; ++folder)
            for (int file = 0; file < 5; ++file)
                TemporaryHome::write("Projects/" + std::to_string(folder) + "/" + std::to_string(file) + ".txt", "x");
        TemporaryHome::write(spoofingName, std::string(1 << 20, 'x'));
        const auto scan = heard({"scan", SLOW_LISTING});
        EXPECT_THAT(scan, Contains("heard progress during the scan"));
        for (const std::string& line : scan)
            if (line.starts_with("rate ")) {
                EXPECT_LE(std::stoi(line.substr(5)), 5) << "value changes in one second";
            }
        EXPECT_THAT(spoken(scan), AllOf(Not(testing::IsEmpty()),
                                        Each(AllOf(HasSubstr("rlo-<U+202E>gpj.exe"), Not(HasSubstr("\u202E"))))));
    });
}

} // namespace
