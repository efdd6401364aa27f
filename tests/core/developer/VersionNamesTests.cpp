#include "core/developer/VersionNames.h"
#include "tests/core/developer/Fixtures.h"

using namespace VersionAnalyzer;

namespace {

const Manager& manager(std::string_view id) {
    return *firstWhere(managers(), [&](const Manager& row) { return row.id == id; });
}

TEST(Version, ReadsAnyName) {
    const std::pair<const char*, Version> cases[] = {
        {"17.0.2", {{17, 0, 2}}},
        {"latest", {}},
        {"beta", {{}, true}},
        {"1.2beta", {{1, 2}, true}},
        {"3.12.0a1", {{3, 12, 0}, true}},
        {"2.0-SNAPSHOT", {{2, 0}, true}},
        {"Nightly2 ü 5", {{2}, true}},
        {"jdk-21.0.1+12", {{21, 0, 1}}},
        {"1.0-arm64", {{1, 0}}},
        {"develop-01", {{1}}},
        {"1..2", {{1}}},
        {"1.2.", {{1, 2}}},
        {"99999999999999999999.1", {{0, 1}}},
        {"\xff"
         "4\xc3",
         {{4}}},
    };
    for (const auto& [name, version] : cases)
        EXPECT_EQ(Version::fromName(name), version) << name;
}

TEST(Version, IsOrderedByItsNumbersAlone) {
    EXPECT_GT(Version::fromName("1.10"), Version::fromName("1.9"));
    EXPECT_GT(Version::fromName("2"), Version::fromName("1.99"));
    EXPECT_TRUE(std::is_eq(Version::fromName("1.2") <=> Version::fromName("1.2.0-beta")));
}

TEST(VersionNames, AreParsedInTheStyleOfTheirTool) {
    const struct {
        const char* tool;
        const char* name;
        Parsed parsed;
    } cases[] = {
        {"nvm", "v20.18.0", {"", {{20, 18, 0}}, true}},
        {"nvm", "v21.0.0-rc.1", {"", {{21, 0, 0}, true}}},
        {"nvm", "V20.18.0", {"", {{20, 18, 0}}}},
        {"pyenv", "3.11", {"", {{3, 11}}}},
        {"pyenv", "3.11.1.", {"", {{3, 11, 1}}}},
        {"pyenv", "pypy3.10-7.3.17", {"", {{3, 10}}}},
        {"rvm", "ruby-1.9.3-p551", {"", {{1, 9, 3, 551}}, true}},
        {"rvm", "ruby-3.4.0-preview2", {"", {{3, 4, 0}, true}}},
        {"rvm", "JRuby-9.4.9.0", {"jruby", {{9, 4, 9, 0}}}},
        {"jdk", "zulu-17.jdk", {"zulu", {{17}}, true}},
        {"jdk", "jdk-21.0.5+11.jdk", {"jdk", {{21, 0, 5, 11}}, true}},
        {"jdk", "corretto-1.8.0_432.jdk", {"corretto", {{1, 8, 0}}}},
        {"jdk", "1.8.0_432.jdk", {"", {{1, 8, 0}}}},
        {"sdkman-java", "21.0.5-tem", {"tem", {{21, 0, 5}}, true}},
        {"sdkman-java", "22.ea.30-open", {"", {{22}, true}}},
        {"rustup", "1.83.0-aarch64-apple-darwin", {"", {{1, 83, 0}}}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(parse(each.name, manager(each.tool)), each.parsed) << each.name;
}

TEST(VersionNames, APinMeansTheNewestReleaseThatBeginsSo) {
    using Names = std::vector<std::string>;
    const Names pythons{"3.11.4", "3.11.10", "3.12.1"};
    const struct {
        const char* tool;
        Names installed;
        const char* pin;
        Names meant;
    } cases[] = {
        {"pyenv", pythons, "3.11", {"3.11.10"}},
        {"pyenv", pythons, " 3.11.4", {"3.11.4"}},
        {"pyenv", pythons, "3.1", {}},
        {"pyenv", pythons, " ", {}},
        {"pyenv", {"3.13.0", "3.13-dev"}, "3.13", {"3.13.0", "3.13-dev"}},
        {"nvm", {"v20.9.0", "v20.18.0", "20.18.0"}, "v20", {"v20.18.0", "20.18.0"}},
        {"jdk", {"temurin-21.0.5.jdk"}, "temurin-21", {"temurin-21.0.5.jdk"}},
        {"sdkman-java", {"21.0.4-zulu", "21.0.5-tem"}, "21", {"21.0.5-tem"}},
        {"rbenv", {"3.3.6"}, "RUBY-3.3", {"3.3.6"}},
    };
    for (const auto& each : cases) {
        const Manager& tool = manager(each.tool);
        const auto entries = mapped(each.installed, [&](const std::string& name) {
            return Entry{0, name, parse(name, tool)};
        });
        EXPECT_EQ(mapped(resolve(each.pin, entries, tool), [&](std::size_t i) { return entries[i].name; }), each.meant)
            << each.pin;
    }
}

TEST(VersionManagers, OfferNoCommandForANameThatCouldChangeIt) {
    EXPECT_EQ(manager("sdkman-java").uninstallCommand("17.0.9-tem"), "sdk uninstall java 17.0.9-tem");
    EXPECT_EQ(manager("nvm").uninstallCommand("v20.18"), std::nullopt);
    EXPECT_EQ(manager("pyenv").uninstallCommand("3.12.1+local"), std::nullopt);
    for (const Manager& tool : managers())
        for (const char* name : {"", "-f", "--all", "3.1 3.2", "3'1", "3;ls", "v1.2.3\n", "$(ls)"})
            EXPECT_EQ(tool.uninstallCommand(name), std::nullopt) << tool.id << ' ' << name;
}

TEST(VersionManagers, ReadTheirDefaults) {
    using TemporaryHome::makeLink, TemporaryHome::write;
    const auto defaults = [](const char* id) { return manager(id).defaults(TemporaryHome::path()); };
    for (const Manager& tool : managers())
        if (tool.defaults) {
            EXPECT_THAT(tool.defaults(TemporaryHome::path()), IsEmpty()) << tool.id;
        }

    write(".nvm/alias/default", "lts/iron\n");
    write(".nvm/alias/lts/iron", "v20.18.0\n");
    EXPECT_THAT(defaults("nvm"), ElementsAre("v20.18.0"));
    write(".nvm/secret", "v1");
    for (const std::string name : {"default", "../secret"}) {
        write(".nvm/alias/default", name);
        EXPECT_THAT(defaults("nvm"), ElementsAre(name));
    }

    makeLink(".fnm/aliases/default", "/x/node-versions/v18.1.0/installation");
    makeLink(".local/share/fnm/aliases/default", "v22.0.0/");
    EXPECT_THAT(defaults("fnm"), ElementsAre("v22.0.0", "v18.1.0"));
    write(".volta/tools/user/platform.json", R"({"node": {"runtime": "20.1.0"}})");
    EXPECT_THAT(defaults("volta"), ElementsAre("20.1.0"));
    write(".pyenv/version", "3.12.1 3.11.9 # 2.7\n");
    EXPECT_THAT(defaults("pyenv"), ElementsAre("3.12.1", "3.11.9"));
    makeLink(".rvm/rubies/default", "/x/ruby-3.3.6");
    write(".rvm/config/alias", "other=1\ndefault=ruby-3.2.0 \n");
    EXPECT_THAT(defaults("rvm"), ElementsAre("ruby-3.3.6", "ruby-3.2.0"));
    write(".rustup/settings.toml", "version = \"12\"\ndefault_toolchain = \"stable\"\n");
    EXPECT_THAT(defaults("rustup"), ElementsAre("stable"));
    makeLink(".sdkman/candidates/java/current", "21.0.5-tem");
    EXPECT_THAT(defaults("sdkman-java"), ElementsAre("21.0.5-tem"));
}

} // namespace
