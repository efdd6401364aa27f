#include "core/memory/MemoryLimit.h"
#include "core/processes/LaunchJobRef.h"
#include "platform/base/Collections.h"
#include "platform/base/Json.h"
#include "tests/support/MadeUpPrograms.h"

#include <gmock/gmock.h>
#include <set>

using KeyKind = MemoryLimit::KeyKind;

namespace {

const std::string digits(32, 'a');

LimitIdentity identityOf(const std::string& path, const std::vector<std::string>& arguments,
                         const std::string& folder = "/srv") {
    ProcessMemory process = madeUpProcess(20, path);
    appendAll(process.arguments, arguments);
    process.workingDirectory = folder;
    return MemoryLimit::identity(programOf(process), {});
}

std::optional<std::vector<MemoryLimit>> stored(const std::vector<MemoryLimit>& limits) {
    return MemoryLimit::decode(*Json::parse(Json::compact(MemoryLimit::encode(limits))));
}

} // namespace

TEST(MemoryLimit, TakesVersionNumbersOutOfNames) {
    const std::pair<const char*, const char*> cases[] = {{"python3.11", "python#"},
                                                         {"node-v18.17.0", "node-#"},
                                                         {"/Cellar/node/18.17.0/bin", "/Cellar/node/#/bin"},
                                                         {"1.2.3_1", "#"},
                                                         {"1.2_x", "#_x"},
                                                         {"1.2.x", "#.x"},
                                                         {"v2.", "v2."},
                                                         {"x86_64.so", "x86_64.so"},
                                                         {"dev1.2", "dev#"},
                                                         {"a1.2.", "a#."},
                                                         {"év1.2", "é#"},
                                                         {"", ""}};
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(MemoryLimit::unversioned(text), plain) << text;

    EXPECT_EQ(MemoryLimit::unversionedName("python3"), "python#");
    EXPECT_EQ(MemoryLimit::unversionedName("tool2"), "tool2");
    EXPECT_EQ(MemoryLimit::startedThrough("/opt/a", "/opt/a"), "");
    EXPECT_EQ(MemoryLimit::startedThrough("/env-1.2/bin/python3", "/opt/python3.11"), "/env-#/bin/python#");
}

TEST(MemoryLimit, FingerprintsAreStableAndKnowWherePartsEnd) {
    EXPECT_EQ(MemoryLimit::fingerprint({}), "e3b0c44298fc1c149afbf4c8996fb924");
    EXPECT_EQ(MemoryLimit::fingerprint({""}), "6e340b9cffb37a989ca544e6bb780a2c");
    EXPECT_NE(MemoryLimit::fingerprint({"ab"}), MemoryLimit::fingerprint({"a", "b"}));
}

TEST(MemoryLimit, ReadsKeys) {
    const std::pair<std::string, KeyKind> cases[] = {
        {"app:/Applications/A.app", KeyKind::app},
        {"job:com.a", KeyKind::job},
        {"cmd:my tool " + digits + " in /a in /b", KeyKind::command},
        {"cmd:node", KeyKind::unknown},
        {"title:nginx " + digits + " in /", KeyKind::renamed},
        {"title:nginx", KeyKind::older},
        {"cmd:", KeyKind::older},
        {"cmd:/bin/a", KeyKind::older},
        {"cmd: " + digits + " in /a", KeyKind::older},
        {"cmd:a " + digits.substr(1) + " in /a", KeyKind::older},
        {"cmd:a A" + digits.substr(1) + " in /a", KeyKind::older},
        {"exe:/bin/a", KeyKind::older},
    };
    for (const auto& [key, kind] : cases)
        EXPECT_EQ(MemoryLimit::kind(key), kind) << key;
    EXPECT_EQ(MemoryLimit::program(cases[2].first), (MemoryLimit::Program{"my tool", "/a in /b"}));
}

TEST(MemoryLimit, StoredFormKeepsEverythingOrNothing) {
    const std::vector<MemoryLimit> limits{{"job:a", "A", UINT64_MAX, MemoryLimit::Action::restart}, {"x", "", 0}};
    EXPECT_EQ(stored(limits), limits);
    for (const char* bad : {R"({})", R"([{"key":"k","name":"n","bytes":1,"action":"kill"}])",
                            R"([{"key":"k","name":"n","bytes":-1,"action":"stop"}])",
                            R"([{"key":"k","name":"n","bytes":1,"action":"stop"},{"key":"k"}])"})
        EXPECT_EQ(MemoryLimit::decode(*Json::parse(bad)), std::nullopt) << bad;
}

TEST(LimitIdentity, SurvivesAnUpdateButNotAnotherCommand) {
    const LimitIdentity old = identityOf("/opt/3.11.4/bin/python3.11", {"my job.py"});
    EXPECT_TRUE(old.isPrecise);
    EXPECT_EQ(old.key, "cmd:python# " + MemoryLimit::fingerprint({"/opt/#/bin", "", "my job.py"}) + " in /srv");
    EXPECT_EQ(old.command, "python3.11 'my job.py'");

    const MemoryLimit limit{old.key};
    EXPECT_EQ(limit.match(identityOf("/opt/3.12.1/bin/python3.12", {"my job.py"})), MemoryLimit::Match::exact);
    EXPECT_EQ(MemoryLimit{old.olderKeys.at(0)}.match(old), MemoryLimit::Match::older);

    const LimitIdentity otherArguments = identityOf("/opt/3.11.4/bin/python3.11", {"my job.py", "-v"});
    const LimitIdentity otherFolder = identityOf("/opt/3.11.4/bin/python3.11", {"my job.py"}, "/tmp");
    EXPECT_FALSE(limit.match(otherArguments) || limit.match(otherFolder));
    EXPECT_EQ(limit.likeness(otherArguments), MemoryLimit::Likeness::sameFolder);
    EXPECT_EQ(limit.likeness(otherFolder), MemoryLimit::Likeness::elsewhere);
    EXPECT_EQ(MemoryLimit{old.olderKeys.at(0)}.likeness(otherFolder), MemoryLimit::Likeness::elsewhere);
    EXPECT_EQ(limit.likeness(identityOf("/opt/node", {})), std::nullopt);
}

TEST(LimitIdentity, AKeyAskedForAgainIsTheOneWorkedOutForThoseVeryParts) {
    // Keys are remembered between samples: parts that read alike when run together must still part.
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands{
        {{"a b"}, "/srv"}, {{"a", "b"}, "/srv"}, {{"a"}, "/srv b"}, {{"a"}, "/srv"}, {{"ab"}, "/srv"}};
    std::set<std::string> keys;
    for (int round = 0; round < 2; ++round)
        for (const auto& [arguments, folder] : commands) {
            const std::string key = identityOf("/opt/bin/tool", arguments, folder).key;
            const bool isNew = keys.insert(key).second;
            EXPECT_EQ(isNew, round == 0) << key;
        }
    EXPECT_EQ(keys.size(), commands.size());
}

TEST(LimitIdentity, AFolderThatIsNotUtf8StillMatchesAfterStoringAndOnlyItself) {
    const LimitIdentity identity = identityOf("/opt/tool", {}, "/srv/\xFF");
    const MemoryLimit limit = stored({{identity.key}})->at(0);
    EXPECT_TRUE(limit.match(identity));
    EXPECT_FALSE(limit.match(identityOf("/opt/tool", {}, "/srv/\xFE")));
}

TEST(LimitIdentity, FoldersWhoseNamesDifferOnlyInNormalFormAreTwoPrograms) {
    const std::string composed = "/srv/Caf\u00E9", decomposed = "/srv/Cafe\u0301";
    const MemoryLimit command{identityOf("/opt/tool", {}, composed).key};
    EXPECT_TRUE(command.match(identityOf("/opt/tool", {}, composed)));
    EXPECT_FALSE(command.match(identityOf("/opt/tool", {}, decomposed)));

    const MemoryLimit app{MemoryLimit::identity({.appPath = composed + ".desktop"}, {}).key};
    EXPECT_FALSE(app.match(MemoryLimit::identity({.appPath = decomposed + ".desktop"}, {})));
}

TEST(LimitIdentity, AppsAndJobsArePreciseAndHiddenCommandLinesAreNot) {
    ProcessMemory process = madeUpProcess(20, "/opt/nginx");
    const std::vector<LaunchJobRef> jobs{{"com.a"}, {"com.b"}};
    const LimitIdentity job = MemoryLimit::identity(programOf(process), jobs);
    EXPECT_EQ(job, (LimitIdentity{"job:com.a", {"exe:/opt/nginx"}, true, "nginx"}));
    EXPECT_EQ(MemoryLimit::identity({.appPath = "/A.app"}, jobs), (LimitIdentity{"app:/A.app", {}, true}));

    const std::string plainKey = MemoryLimit::identity(programOf(process), {}).key;
    process.arguments = {"nginx: worker process"};
    const LimitIdentity renamed = MemoryLimit::identity(programOf(process), {});
    EXPECT_EQ(renamed.key, "title:" + plainKey.substr(4));
    EXPECT_FALSE(MemoryLimit::mayAct(MemoryLimit::Match::exact, renamed));

    process.arguments = {};
    const LimitIdentity unread = MemoryLimit::identity(programOf(process), {});
    EXPECT_EQ(unread.key, "cmd:nginx");
    EXPECT_FALSE(unread.isPrecise);
    EXPECT_EQ(MemoryLimit::identity({.name = "node22"}, {}),
              (LimitIdentity{.key = "cmd:node#",
                             .name = "node22",
                             .vagueness = LimitIdentity::Unknown{"it couldn't be looked at"}}));
}
