#include "core/developer/VersionAnalyzer.h"
#include "platform/system/UserPlaces.h"
#include "tests/core/developer/Fixtures.h"
#include "tests/support/AppBundles.h"

using TemporaryHome::write;

namespace {

void install(const std::string& container, const std::vector<std::string>& versions) {
    for (const std::string& version : versions)
        TemporaryHome::writeBytes(container + "/" + version + "/runtime", megabyte);
}

std::vector<FindingSection> sections(const FileTree& tree) {
    return VersionAnalyzer::sections(tree, TemporaryHome::path(), MarkerFiles(tree));
}

TEST(OldVersions, SayWhoStillNeedsThem) {
    const std::string versions = TemporaryHome::path(".pyenv/versions");
    install(versions, {"3.6.1", "3.7.1", "3.8.1", "3.9.1", "3.10.1", "3.11.4", "3.11.9", "3.12.1", "3.13.0rc1",
                       "current", ".hidden"});
    write(".pyenv/version", "3.7\n");
    write(".config/mise/config.toml", "[tools]\npython = '3.6.1'\n");
    write("a/.python-version", "3.7.1 3.8\n");
    write("b/.python-version", "old\n");
    TemporaryHome::makeLink(versions + "/old", "3.8.1");
    write(versions + "/3.9.1/envs/mine/pyvenv.cfg", "home = " + versions + "/3.9.1/bin\n");
    TemporaryHome::makeLink(versions + "/tools", versions + "/3.10.1/envs/tools");
    write("c/.venv/pyvenv.cfg", "home = " + versions + "/tools/bin\n");
    TemporaryHome::makeFolder(versions + "/3.11.9/envs");

    const FindingSection section = sections(*scanned()).at(0);
    EXPECT_EQ(section.title, "Python (pyenv)");
    EXPECT_EQ(section.subtitle, "~/.pyenv/versions");
    const std::map<std::string, std::optional<std::string>> notes{{"3.6.1", "Default version"},
                                                                  {"3.7.1", "Default version"},
                                                                  {"3.8.1", "Pinned by 2 projects"},
                                                                  {"3.9.1", "Has virtual environments"},
                                                                  {"3.10.1", "Used by a virtual environment"},
                                                                  {"3.11.4", "Newer 3.11 release installed"},
                                                                  {"3.11.9", std::nullopt},
                                                                  {"3.12.1", "Newest"},
                                                                  {"3.13.0rc1", "Pre-release"}};
    EXPECT_EQ(section.findings.size(), notes.size());
    for (const auto& [version, note] : notes) {
        const Finding finding = titled(section.findings, "Python " + version);
        EXPECT_EQ(finding.note, note) << version;
        EXPECT_FALSE(finding.recommended);
        EXPECT_EQ(finding.allowsSelection, note != "Default version");
        EXPECT_EQ(finding.command,
                  finding.allowsSelection ? std::optional("pyenv uninstall " + version) : std::nullopt);
    }
    EXPECT_THAT(titled(section.findings, "Python 3.10.1").explanation, Optional(EndsWith("without it: ~/c/.venv.")));
    EXPECT_THAT(titled(section.findings, "Python 3.11.4").explanation,
                Optional(StartsWith("Installed with pyenv. Python 3.11.9 is installed too, and no version file or "
                                    "virtual environment in the scanned folders uses this one. ")));
}

TEST(OldVersions, AdmitWhatCouldNotBeChecked) {
    install(".pyenv/versions", {"3.11.4", "3.11.9"});
    install(".nvm/versions/node", {"v20.1.0", "v20.2.0"});
    write("a/.python-version", "\xff");
    write("a/.venv/pyvenv.cfg");
    const auto findings = analyzed(*scanned()).findings();
    EXPECT_THAT(
        titled(findings, "Python 3.11.4").explanation,
        Optional(testing::AllOf(
            HasSubstr("that could be read uses this one"),
            HasSubstr(" Some version files and virtual environments in the scanned folders couldn't be checked"))));
    EXPECT_THAT(titled(findings, "Node.js v20.1.0").explanation, Optional(EndsWith("isn't selected for you.")));
}

TEST(OldVersions, NeedAChoiceAndCompareOnlyWithinAVendor) {
    const std::string jdks = "Library/Java/JavaVirtualMachines/";
    const auto found = sections(*homeTree({{".nvm/versions/node/v20.1.0/x", megabyte},
                                           {"Library/Android/sdk/system-images/android-35/x", megabyte},
                                           {jdks + "temurin-21.0.1.jdk/x", megabyte},
                                           {jdks + "zulu-21.0.5.jdk/x", 2 * megabyte},
                                           {jdks + "zulu-22.jdk/x", megabyte - 1},
                                           {jdks + "notes/x", megabyte}}));
    ASSERT_THAT(mapped(found, &FindingSection::id), ElementsAre("versions:jdk", "versions:android-images"));
    EXPECT_THAT(titles(found[0].findings), ElementsAre("Java zulu-21.0.5", "Java temurin-21.0.1"));
    EXPECT_THAT(mapped(found[0].findings, &Finding::note), testing::Each(std::nullopt));
    EXPECT_EQ(found[1].findings.at(0).note, "Newest");
}

TEST(OldVersions, OfHomebrewAddUpToOnePieceOfAdvice) {
    std::vector<TreeItem> items{{"opt/homebrew/Cellar/a/1.10.0/x", 50 * megabyte},
                                {"opt/homebrew/Cellar/a/1.9.0/x", 6 * megabyte},
                                {"usr/local/Caskroom/b/2/x", 50 * megabyte},
                                {"usr/local/Caskroom/b/.metadata/x", 50 * megabyte}};
    EXPECT_EQ(VersionAnalyzer::homebrewOldVersions(*makeTree("/", items)), std::nullopt);
    items.push_back({"usr/local/Caskroom/b/1/x", 4 * megabyte});
    const Finding finding = VersionAnalyzer::homebrewOldVersions(*makeTree("/", items)).value().findings.at(0);
    EXPECT_EQ(finding.bytes, 10 * megabyte);
    EXPECT_EQ(finding.subtitle, "2 old versions of 2 packages");
    EXPECT_FALSE(finding.allowsSelection);
}

TEST(OldVersions, OfXcodeAreListedWhenThereAreSeveral) {
    const PretendedAppBundles bundles;
    std::vector<TreeItem> items{
        {"Applications/Xcode_9.app/x", 2 * megabyte}, {"Applications/xcode.app/x"}, {"Applications/Xcode/x"}};
    EXPECT_EQ(VersionAnalyzer::oldXcodes(*makeTree("/", items), TemporaryHome::path()), std::nullopt);
    items.push_back({"Applications/Xcode_10-beta.app/x", megabyte});
    const auto findings = VersionAnalyzer::oldXcodes(*makeTree("/", items), TemporaryHome::path()).value().findings;
    EXPECT_THAT(titles(findings), ElementsAre("Xcode Xcode_9.app", "Xcode Xcode_10-beta.app"));
    EXPECT_THAT(mapped(findings, &Finding::note), ElementsAre(std::nullopt, "Newest"));

    // Here the application folder holds no bundles: the row stays silent, and no copy's Info.plist is read.
    UserPlaces::pretendAppBundles(false);
    EXPECT_EQ(VersionAnalyzer::oldXcodes(*makeTree("/", items), TemporaryHome::path()), std::nullopt);
}

} // namespace
