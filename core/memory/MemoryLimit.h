#pragma once

#include "core/memory/LimitIdentity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Value;
struct LaunchJobRef;
struct MemoryConsumer;

/// How much memory one program may use, and what happens when it stays above that.
///
/// A limit names its program by a key, never by a process ID:
///
///     app:PATH                             an app
///     job:LABEL                            a launchd job
///     cmd:NAME FINGERPRINT in FOLDER       a program whose command line was read whole
///     cmd:NAME                             a program whose command line could not be read
///     title:NAME FINGERPRINT in FOLDER     a program that wrote a title over its command line
///     exe:PATH [PROGRAM]                   made by earlier versions; still matched, never made
struct MemoryLimit {
    enum class Action { warn, stop, restart };
    enum class Match { exact, older };
    enum class KeyKind { app, job, command, renamed, unknown, older };
    enum class Likeness { sameFolder, elsewhere };

    /// What a "cmd:" or "title:" key says about its program.
    struct Program {
        std::string name;
        std::optional<std::string> folder;
        bool operator==(const Program&) const = default;
    };

    /// An executable's folder and name without their version numbers.
    struct ProgramFile {
        std::string folder;
        std::string name;
        bool operator==(const ProgramFile&) const = default;
    };

    static constexpr std::array allActions{Action::warn, Action::stop, Action::restart};

    std::string key;
    std::string name;
    std::uint64_t bytes = 0; ///< A program is over its limit when it uses more than this.
    Action action = Action::warn;

    bool operator==(const MemoryLimit&) const = default;

    /// Whether this limit applies to the program, and through which of its keys.
    std::optional<Match> match(const LimitIdentity& identity) const;
    /// Whether this limit was set on a program started from a file of that name.
    bool wasSetOnFileNamed(std::string_view file) const;
    /// How a limit that matches nothing relates to a running program of the same file name.
    std::optional<Likeness> likeness(const LimitIdentity& identity) const;
    /// The same for every notification about this limit, so that a newer one replaces the older.
    std::string notificationID() const;

    /// "Tell me", "Stop it" or "Restart it".
    static std::string title(Action action);
    /// Only an exact match on a precise identity may stop or restart; any other can only tell.
    static bool mayAct(Match match, const LimitIdentity& identity);

    // Reading keys

    static KeyKind kind(std::string_view key);
    static std::optional<Program> program(std::string_view key);

    // Making keys

    /// Describes a running program; `jobs` are the launchd jobs among its processes.
    static LimitIdentity identity(const MemoryConsumer& consumer, const std::vector<LaunchJobRef>& jobs);
    static std::string renamedKey(std::string_view path, std::string_view startedBy, std::string_view folder);
    /// The text with each version number replaced by "#".
    static std::string unversioned(std::string_view text);
    /// Like `unversioned`, and a language runtime also loses the digits at the end of its name.
    static std::string unversionedName(std::string_view name);
    static ProgramFile programFile(std::string_view path);
    /// The launcher without its version numbers; empty when the executable was started directly.
    static std::string startedThrough(std::string_view launcher, std::string_view file);
    /// 32 lower-case hexadecimal digits that depend on every part and on where each one ends.
    static std::string fingerprint(const std::vector<std::string>& parts);

    // The stored form

    /// A JSON array with one object per limit.
    static Value encode(const std::vector<MemoryLimit>& limits);
    /// Nothing when it is no array, or any one limit in it can't be read.
    static std::optional<std::vector<MemoryLimit>> decode(const Value& stored);
};
