#include "core/memory/MemoryLimit.h"
#include "core/processes/LaunchJobRef.h"
#include "core/processes/MemoryConsumer.h"
#include "core/processes/ProcessList.h"
#include "core/processes/ProgramCommand.h"
#include "core/text/Shell.h"
#include "platform/base/Collections.h"
#include "platform/base/Digest.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <fmt/format.h>

namespace {

/// Finds version numbers among the characters of a text.
class VersionReader {
public:
    explicit VersionReader(std::string_view text) : characters(Unicode::characters(text)) {}

    /// Where the version that begins at `start` ends: "v1.2.3_4", with at least one dot.
    std::optional<std::size_t> endOfVersion(std::size_t start) const {
        const bool isAtBoundary = start == 0 || !is(start - 1, Strings::isAsciiAlphanumeric);
        const std::size_t firstDigit = characters[start] == "v" && isAtBoundary ? start + 1 : start;
        if (!is(firstDigit, Strings::isDigit)) return std::nullopt;

        std::size_t end = afterDigits(firstDigit);
        if (!startsGroup(end, ".")) return std::nullopt;
        while (startsGroup(end, "."))
            end = afterDigits(end + 1);
        return startsGroup(end, "_") ? afterDigits(end + 1) : end;
    }

    const std::vector<std::string_view> characters;

private:
    bool is(std::size_t index, bool (*test)(char)) const {
        return index < characters.size() && characters[index].size() == 1 && test(characters[index].front());
    }

    bool startsGroup(std::size_t index, std::string_view separator) const {
        return is(index + 1, Strings::isDigit) && characters[index] == separator;
    }

    std::size_t afterDigits(std::size_t index) const {
        while (is(index, Strings::isDigit))
            ++index;
        return index;
    }
};

std::string workOutFullKey(std::string_view prefix, std::string_view path, std::string_view startedBy,
                           const std::vector<std::string>& arguments, std::string_view folder) {
    const auto file = MemoryLimit::programFile(path);
    std::vector<std::string> parts{file.folder, MemoryLimit::startedThrough(startedBy, path)};
    appendAll(parts, arguments);
    // Keys are stored as UTF-8. Other bytes can't be shown in one, so the fingerprint has to tell them apart.
    if (!Strings::isValidUtf8(file.name) || !Strings::isValidUtf8(folder))
        parts.insert(parts.end(), {file.name, std::string(folder)});
    return Strings::repairedUtf8(
        fmt::format("{}{} {} in {}", prefix, file.name, MemoryLimit::fingerprint(parts), folder));
}

/// The "cmd:" or "title:" key of a program whose working folder is known. Each sample asks for every program that
/// runs, so the keys are remembered, by what they are made of: no part holds a zero byte.
std::string fullKey(std::string_view prefix, std::string_view path, std::string_view startedBy,
                    const std::vector<std::string>& arguments, std::string_view folder) {
    constexpr std::size_t mostRemembered = 8192;
    thread_local StringMap<std::string> answered;
    std::string parts;
    for (const std::string_view part : {prefix, path, startedBy, folder})
        (parts += part) += '\0';
    for (const std::string& argument : arguments)
        (parts += argument) += '\0';
    if (const std::string* known = lookUp(answered, parts)) return *known;
    std::string key = workOutFullKey(prefix, path, startedBy, arguments, folder);
    if (answered.size() >= mostRemembered) answered.clear();
    answered.emplace(std::move(parts), key);
    return key;
}

std::vector<std::string> olderKeys(const ProcessMemory& process) {
    const auto key = [&](const std::optional<std::string>& program) {
        return "exe:" + process.path + (program ? " " + *program : "");
    };
    return withoutRepeats<std::string>(
        {key(ProgramCommand::olderProgram(process)), key(ProgramCommand::program(process))});
}

LimitIdentity unknownIdentity(const std::string& name, std::string reason) {
    return {.key = Strings::repairedUtf8("cmd:" + MemoryLimit::unversionedName(name)),
            .name = name,
            .vagueness = LimitIdentity::Unknown{std::move(reason)}};
}

LimitIdentity identityByInvocation(const ProcessMemory& process, const std::string& file) {
    const auto known = [&](const ProcessMemory::Known& call) -> LimitIdentity {
        std::vector words{file};
        appendAll(words, call.arguments);
        return {.key = fullKey("cmd:", process.path, process.execPath, call.arguments, call.folder),
                .isPrecise = true,
                .command = Shell::command(words),
                .folder = call.folder};
    };
    const auto renamed = [&](const ProcessMemory::Renamed& call) -> LimitIdentity {
        return {.key = MemoryLimit::renamedKey(process.path, process.execPath, call.folder),
                .folder = call.folder,
                .vagueness = LimitIdentity::Renamed{}};
    };
    const auto unknown = [&](const ProcessMemory::Unknown& call) { return unknownIdentity(file, call.reason); };
    return std::visit(Overloaded{known, renamed, unknown}, process.invocation());
}

LimitIdentity jobIdentity(const LaunchJobRef& job) {
    return {.key = "job:" + job.label, .isPrecise = true};
}

} // namespace

LimitIdentity MemoryLimit::identity(const MemoryConsumer& consumer, const std::vector<LaunchJobRef>& jobs) {
    if (consumer.appPath) return {.key = "app:" + *consumer.appPath, .isPrecise = true};

    const ProcessMemory* main = consumer.root();
    if (!main) return jobs.empty() ? unknownIdentity(consumer.name, "it couldn't be looked at") : jobIdentity(jobs[0]);

    const std::string file(Path::lastComponent(main->path));
    LimitIdentity identity = jobs.empty() ? identityByInvocation(*main, file) : jobIdentity(jobs[0]);
    identity.olderKeys = olderKeys(*main);
    identity.name = file;
    return identity;
}

std::string MemoryLimit::renamedKey(std::string_view path, std::string_view startedBy, std::string_view folder) {
    return fullKey("title:", path, startedBy, {}, folder);
}

std::string MemoryLimit::unversioned(std::string_view text) {
    if (!text.contains('.')) return std::string(text);
    const VersionReader reader(text);
    std::string result;
    for (std::size_t index = 0; index < reader.characters.size();) {
        const auto end = reader.endOfVersion(index);
        result += end ? "#" : reader.characters[index];
        index = end.value_or(index + 1);
    }
    return result;
}

std::string MemoryLimit::unversionedName(std::string_view name) {
    const std::string plain = unversioned(name);
    if (plain.empty() || !Strings::isDigit(plain.back()) || !ProcessList::isRuntime(name)) return plain;
    return plain.substr(0, plain.find_last_not_of("0123456789") + 1) + "#";
}

MemoryLimit::ProgramFile MemoryLimit::programFile(std::string_view path) {
    return {unversioned(Path::parent(path)), unversionedName(Path::lastComponent(path))};
}

std::string MemoryLimit::startedThrough(std::string_view launcher, std::string_view file) {
    if (launcher.empty() || launcher == file) return {};
    const ProgramFile through = programFile(launcher);
    return through.folder + "/" + through.name;
}

std::string MemoryLimit::fingerprint(const std::vector<std::string>& parts) {
    std::string bytes;
    for (const std::string& part : parts)
        bytes.append(part).push_back('\0');
    return Digest::of(Digest::Algorithm::sha256, bytes).substr(0, 32);
}
