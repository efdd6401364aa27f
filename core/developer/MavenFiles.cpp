#include "core/developer/MavenFiles.h"

#include "core/scan/PlaceGate.h"
#include "core/scan/SmallFile.h"
#include "platform/base/Collections.h"
#include "platform/base/Digest.h"
#include "platform/base/Path.h"
#include "platform/base/Regex.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"

#include <fmt/format.h>

namespace MavenRepository {
namespace {

constexpr std::string_view bookkeepingNames[] = {downloadRecordName, "_maven.repositories",
                                                 "resolver-status.properties"};
constexpr std::string_view bookkeepingSuffixes[] = {".sha1",        ".sha256", ".sha512", ".md5", ".asc",
                                                    ".lastUpdated", ".part",   ".lock",   ".tmp"};
constexpr std::string_view snapshotSuffix = "-SNAPSHOT";

struct ChecksumKind {
    std::string_view suffix;
    Digest::Algorithm algorithm;
    std::size_t digits;
    /// What a line such as "SHA1 (lib.jar) = ..." may call it.
    std::string_view tag;
    std::string_view otherTag;
};

/// Strongest first.
constexpr ChecksumKind checksumKinds[] = {
    {".sha512", Digest::Algorithm::sha512, 128, "SHA512", "SHA2-512"},
    {".sha256", Digest::Algorithm::sha256, 64, "SHA256", "SHA2-256"},
    {".sha1", Digest::Algorithm::sha1, 40, "SHA1"},
    {".md5", Digest::Algorithm::md5, 32, "MD5"},
};

/// The "yyyyMMdd.HHmmss-build" that a text begins with.
std::optional<std::string_view> leadingTimestamp(std::string_view text) {
    static const Regex timestamp(R"(^[0-9]{8}\.[0-9]{6}-[0-9]+)");
    const auto match = timestamp.find(text);
    return match ? std::optional(match->text()) : std::nullopt;
}

/// The hash of a line in any of the three common forms, provided that it is about this file.
std::optional<std::string_view> hashOfLine(std::string_view line, const ChecksumKind& kind, std::string_view fileName) {
    const auto isHash = [&](std::string_view text) {
        return text.size() == kind.digits && std::ranges::all_of(text, Strings::isHexDigit);
    };
    const auto isTheFile = [&](std::string_view text) { return Path::lastComponent(text) == fileName; };

    if (isHash(line)) return line;
    if (const std::string_view hash = line.substr(0, line.find_first_of(" \t")); isHash(hash)) {
        const std::string_view named = Strings::trimmedSpaces(line.substr(hash.size()));
        return isTheFile(Strings::afterPrefix(named, "*").value_or(named)) ? std::optional(hash) : std::nullopt;
    }

    static const Regex tagged(R"(^([A-Za-z0-9-]+) ?\((.+)\) ?= ?([0-9A-Fa-f]+)$)");
    const auto match = tagged.matchWhole(line);
    if (!match || !isTheFile((*match)[2]) || !isHash((*match)[3])) return std::nullopt;
    const std::string_view tag = (*match)[1];
    if (!Strings::equalIgnoringAsciiCase(tag, kind.tag) && !Strings::equalIgnoringAsciiCase(tag, kind.otherTag))
        return std::nullopt;
    return (*match)[3];
}

std::optional<std::string> digest(Digest::Algorithm algorithm, const FileDescriptor& file, std::stop_token stop) {
    constexpr std::size_t pieceSize = 1 << 20;
    Digest state(algorithm);
    while (!stop.stop_requested()) {
        const auto piece = Files::readUpTo(file, pieceSize);
        if (!piece) break;
        state.update(*piece);
        if (piece->size() < pieceSize) return state.finish();
    }
    return std::nullopt;
}

Checksum compare(const std::string& path, Digest::Algorithm algorithm, std::string_view written,
                 const std::string& home, std::int64_t& budget, std::stop_token stop) {
    if (!PlaceGate::shared().mayTouch(path, home)) return Checksum::unchecked;
    const auto file = Files::openFileWithoutLinks(path);
    if (!file) return Checksum::unchecked;
    const auto status = Files::status(*file);
    if (!status || !status->isRegular() || status->size > budget) return Checksum::unchecked;
    budget -= status->size;

    const auto actual = digest(algorithm, *file, stop);
    if (!actual || actual->empty()) return Checksum::unchecked;
    return *actual == written ? Checksum::match : Checksum::mismatch;
}

} // namespace

bool isBookkeeping(std::string_view fileName) {
    return contains(bookkeepingNames, fileName) || fileName.starts_with("maven-metadata") ||
           std::ranges::any_of(bookkeepingSuffixes,
                               [&](std::string_view suffix) { return fileName.ends_with(suffix); });
}

std::optional<std::string> readText(const std::string& path, std::size_t limit, const std::string& home) {
    if (!PlaceGate::shared().mayTouch(path, home)) return std::nullopt;
    return SmallFile::contentsWithoutLinks(path, limit, true);
}

Recorded recorded(std::string_view text) {
    Recorded result;
    for (std::string_view line : Strings::lines(text)) {
        line = Strings::trimmedSpaces(line);
        const auto mark = line.rfind('>');
        if (line.starts_with('#') || !line.ends_with('=') || mark == line.npos) continue;
        (line.ends_with(">=") ? result.installed : result.downloaded).emplace(line.substr(0, mark));
    }
    return result;
}

std::vector<std::string> versions(std::string_view folder, std::string_view artifact, const Names& downloaded) {
    std::vector<std::string> result{std::string(folder)};
    const auto base = Strings::beforeSuffix(folder, snapshotSuffix);
    if (!base) return result;
    const std::string prefix = fmt::format("{}-{}-", artifact, *base);
    for (const std::string& name : downloaded)
        if (const auto timestamp = leadingTimestamp(Strings::afterPrefix(name, prefix).value_or("")))
            result.push_back(fmt::format("{}-{}", *base, *timestamp));
    return result;
}

bool isSnapshotCopy(std::string_view fileName, std::string_view version, std::string_view artifact,
                    const Names& downloaded) {
    const auto base = Strings::beforeSuffix(version, snapshotSuffix);
    const auto tail = Strings::afterPrefix(fileName, fmt::format("{}-{}", artifact, version));
    if (!base || !tail) return false;
    const std::string prefix = fmt::format("{}-{}-", artifact, *base);
    return std::ranges::any_of(downloaded, [&](std::string_view name) {
        const auto between = Strings::beforeSuffix(Strings::afterPrefix(name, prefix).value_or(""), *tail);
        return between && leadingTimestamp(*between) == between;
    });
}

bool isOwnName(std::string_view fileName, std::string_view artifact, const std::vector<std::string>& versions) {
    static const Regex classifierAndExtension(
        R"(^(-[A-Za-z0-9][A-Za-z0-9_.-]*)?\.[A-Za-z][A-Za-z0-9]*(\.(gz|bz2|xz))?$)");
    return std::ranges::any_of(versions, [&](const std::string& version) {
        const auto rest = Strings::afterPrefix(fileName, fmt::format("{}-{}", artifact, version));
        return rest && classifierAndExtension.matchWhole(*rest);
    });
}

std::optional<std::string> writtenHash(std::string_view text, std::string_view kind, std::string_view fileName) {
    const auto* known = firstWhere(checksumKinds, [&](const ChecksumKind& row) { return row.suffix == kind; });
    const auto lines = Strings::lines(Strings::trimmed(text));
    const auto hash = known && lines.size() == 1 ? hashOfLine(lines.front(), *known, fileName) : std::nullopt;
    return hash ? std::optional(Strings::asciiLowercased(*hash)) : std::nullopt;
}

Checksum checksum(const std::string& path, const Names& files, const std::string& home, std::int64_t& budget,
                  std::stop_token stop) {
    const std::string name(Path::lastComponent(path));
    Checksum outcome = Checksum::noChecksum;
    for (const ChecksumKind& kind : checksumKinds) {
        const std::string suffix(kind.suffix);
        if (!files.contains(name + suffix)) continue;
        const auto text = readText(path + suffix, 4096, home);
        if (!text)
            outcome = Checksum::unchecked;
        else if (const auto written = writtenHash(*text, suffix, name))
            return compare(path, kind.algorithm, *written, home, budget, stop);
    }
    return outcome;
}

} // namespace MavenRepository
