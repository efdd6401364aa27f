#include "core/developer/VersionManager.h"

#include "core/developer/ToolFiles.h"
#include "core/scan/SmallFile.h"
#include "core/text/ConfigurationLines.h"
#include "core/text/Home.h"
#include "core/text/Shell.h"
#include "platform/base/Collections.h"
#include "platform/base/Json.h"
#include "platform/base/Path.h"
#include "platform/base/Regex.h"
#include "platform/base/Strings.h"

namespace VersionAnalyzer {
namespace {

using Names = std::vector<std::string>;

constexpr std::string_view nodeVersionForm = R"(^v[0-9]+\.[0-9]+\.[0-9]+$)";
constexpr std::string_view formWithoutPlus = "^[A-Za-z0-9][A-Za-z0-9._-]*$";

std::string textOf(const std::string& path, const std::string& home) {
    return ToolFiles::text(path, home).value_or("");
}

Names wordsIn(const std::string& path, const std::string& home) {
    Names words;
    for (const Names& line : VersionPins::lines(textOf(path, home)))
        appendAll(words, line);
    return words;
}

Names linkedName(const std::string& path) {
    const auto target = SmallFile::linkTarget(path);
    return target ? Names{std::string(Path::lastComponent(*target))} : Names{};
}

Names nvmDefault(const std::string& home) {
    constexpr int longestAliasChain = 3;
    const std::string aliases = home + "/.nvm/alias/";
    Names words = wordsIn(aliases + "default", home);
    if (words.empty()) return {};
    std::string name = words.front();
    for (int step = 0; step < longestAliasChain && !name.contains("..") && !name.starts_with('/'); ++step) {
        words = wordsIn(aliases + name, home);
        if (words.empty()) break;
        name = words.front();
    }
    return {name};
}

Names fnmDefault(const std::string& home) {
    Names names;
    std::vector<std::string> folders;
    for (const char* written : {"~/Library/Application Support/fnm", "~/.local/share/fnm", "~/.fnm"})
        for (std::string& folder : Home::places(written, home))
            if (!contains(folders, folder)) folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
        const std::string target = SmallFile::linkTarget(folder + "/aliases/default").value_or("");
        auto components = Path::components(target);
        if (components.size() > 1 && components.back() == "installation") components.pop_back();
        if (!components.empty()) names.emplace_back(components.back());
    }
    return names;
}

Names voltaDefault(const std::string& home) {
    const Value platform = Json::parse(textOf(home + "/.volta/tools/user/platform.json", home)).value_or(Value());
    const auto runtime = platform["node"]["runtime"].string();
    return runtime ? Names{*runtime} : Names{};
}

Names pyenvDefault(const std::string& home) {
    return wordsIn(home + "/.pyenv/version", home);
}

Names rbenvDefault(const std::string& home) {
    return wordsIn(home + "/.rbenv/version", home);
}

Names rvmDefault(const std::string& home) {
    Names names = linkedName(home + "/.rvm/rubies/default");
    const std::string aliases = textOf(home + "/.rvm/config/alias", home);
    for (std::string_view line : Strings::lines(aliases))
        if (const auto name = Strings::afterPrefix(line, "default=")) names.emplace_back(Strings::trimmedSpaces(*name));
    return names;
}

Names rustupDefault(const std::string& home) {
    const std::string settings = textOf(home + "/.rustup/settings.toml", home);
    for (std::string_view line : Strings::lines(settings)) {
        if (!line.starts_with("default_toolchain")) continue;
        const auto pieces = Strings::split(line, '"');
        return pieces.size() > 1 ? Names{std::string(pieces[1])} : Names{};
    }
    return {};
}

Names sdkmanDefault(const std::string& home) {
    return linkedName(home + "/.sdkman/candidates/java/current");
}

} // namespace

std::optional<std::string> Manager::uninstallCommand(std::string_view folderName) const {
    if (uninstall.empty() || !Shell::isPlain(folderName, "._+-") || !Regex(commandFormat).isFoundIn(folderName))
        return std::nullopt;
    Names arguments = uninstall;
    arguments.emplace_back(folderName);
    return Shell::command(arguments);
}

const std::vector<Manager>& managers() {
    static const std::vector<Manager> rows = {
        {.id = "nvm",
         .label = "Node.js",
         .tool = "nvm",
         .containers = {"~/.nvm/versions/node"},
         .style = NameStyle::node,
         .language = Language::node,
         .defaults = nvmDefault,
         .uninstall = {"nvm", "uninstall"},
         .commandFormat = nodeVersionForm,
         .notesNewerRelease = true},
        {.id = "fnm",
         .label = "Node.js",
         .tool = "fnm",
         .containers = {"~/Library/Application Support/fnm/node-versions", "~/.local/share/fnm/node-versions",
                        "~/.fnm/node-versions"},
         .style = NameStyle::node,
         .language = Language::node,
         .defaults = fnmDefault,
         .uninstall = {"fnm", "uninstall"},
         .commandFormat = nodeVersionForm,
         .notesNewerRelease = true},
        {.id = "volta",
         .label = "Node.js",
         .tool = "Volta",
         .containers = {"~/.volta/tools/image/node"},
         .style = NameStyle::node,
         .language = Language::node,
         .defaults = voltaDefault,
         .notesNewerRelease = true},
        {.id = "pyenv",
         .label = "Python",
         .tool = "pyenv",
         .containers = {"~/.pyenv/versions"},
         .style = NameStyle::plain,
         .compatibleParts = 2,
         .language = Language::python,
         .defaults = pyenvDefault,
         .uninstall = {"pyenv", "uninstall"},
         .commandFormat = formWithoutPlus,
         .notesNewerRelease = true},
        {.id = "rbenv",
         .label = "Ruby",
         .tool = "rbenv",
         .containers = {"~/.rbenv/versions"},
         .style = NameStyle::plain,
         .compatibleParts = 2,
         .language = Language::ruby,
         .defaults = rbenvDefault,
         .uninstall = {"rbenv", "uninstall"},
         .notesNewerRelease = true},
        {.id = "rvm",
         .label = "Ruby",
         .tool = "RVM",
         .containers = {"~/.rvm/rubies"},
         .style = NameStyle::rvm,
         .compatibleParts = 2,
         .language = Language::ruby,
         .defaults = rvmDefault,
         .uninstall = {"rvm", "remove"},
         .notesNewerRelease = true},
        {.id = "rustup",
         .label = "Rust",
         .tool = "rustup",
         .containers = {"~/.rustup/toolchains"},
         .style = NameStyle::loose,
         .defaults = rustupDefault,
         .uninstall = {"rustup", "toolchain", "uninstall"},
         .commandFormat = formWithoutPlus},
        {.id = "jdk",
         .label = "Java",
         .tool = "JDK",
         .containers = {"~/Library/Java/JavaVirtualMachines"},
         .style = NameStyle::vendorFirst,
         .language = Language::java,
         .childExtension = "jdk",
         .notesNewerRelease = true},
        {.id = "sdkman-java",
         .label = "Java",
         .tool = "SDKMAN",
         .containers = {"~/.sdkman/candidates/java"},
         .style = NameStyle::vendorLast,
         .language = Language::java,
         .defaults = sdkmanDefault,
         .uninstall = {"sdk", "uninstall", "java"},
         .notesNewerRelease = true},
        {.id = "gradle-dists",
         .label = "Gradle",
         .tool = "Gradle wrapper",
         .containers = {"~/.gradle/wrapper/dists"},
         .style = NameStyle::loose},
        {.id = "android-ndk",
         .label = "Android NDK",
         .tool = "Android SDK",
         .containers = {"~/Library/Android/sdk/ndk"},
         .style = NameStyle::plain},
        {.id = "android-build-tools",
         .label = "Android build tools",
         .tool = "Android SDK",
         .containers = {"~/Library/Android/sdk/build-tools"},
         .style = NameStyle::plain},
        {.id = "android-images",
         .label = "Android system image",
         .tool = "Android SDK",
         .containers = {"~/Library/Android/sdk/system-images"},
         .style = NameStyle::loose,
         .fewestVersions = 1},
        {.id = "android-platforms",
         .label = "Android platform",
         .tool = "Android SDK",
         .containers = {"~/Library/Android/sdk/platforms"},
         .style = NameStyle::loose},
    };
    return rows;
}

} // namespace VersionAnalyzer
