#include "core/memory/MemoryLimit.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Value.h"

namespace {

using Action = MemoryLimit::Action;

struct ActionWords {
    std::string_view stored;
    std::string_view title;
};

const ActionWords& words(Action action) {
    static constexpr ActionWords table[] = {{"warn", "Tell me"}, {"stop", "Stop it"}, {"restart", "Restart it"}};
    return table[static_cast<std::size_t>(action)];
}

bool isPlainName(std::string_view name) {
    return !name.empty() && !name.contains('/');
}

/// The NAME of "NAME FINGERPRINT".
std::optional<std::string_view> nameBeforeFingerprint(std::string_view head) {
    constexpr std::size_t digits = 32;
    const std::size_t blank = head.rfind(' ');
    if (blank == head.npos || head.size() - blank - 1 != digits) return std::nullopt;
    if (head.find_first_not_of("0123456789abcdef", blank + 1) != head.npos) return std::nullopt;
    return head.substr(0, blank);
}

Value encodeOne(const MemoryLimit& limit) {
    return Value::Object{
        {"key", limit.key}, {"name", limit.name}, {"bytes", limit.bytes}, {"action", words(limit.action).stored}};
}

std::optional<MemoryLimit> decodeOne(const Value& stored) {
    const auto key = stored["key"].string();
    const auto name = stored["name"].string();
    const auto bytes = stored["bytes"].unsignedInteger();
    const Action* action = firstWhere(MemoryLimit::allActions,
                                      [&](Action known) { return stored["action"].string() == words(known).stored; });
    if (!key || !name || !bytes || !action) return std::nullopt;
    return MemoryLimit{*key, *name, *bytes, *action};
}

} // namespace

std::optional<MemoryLimit::Match> MemoryLimit::match(const LimitIdentity& identity) const {
    // Byte for byte: here two folders whose names differ only in normal form are two folders.
    const auto isOurs = [&](const std::string& other) { return key == other; };
    if (isOurs(identity.key)) return Match::exact;
    if (std::ranges::any_of(identity.olderKeys, isOurs)) return Match::older;
    return std::nullopt;
}

bool MemoryLimit::wasSetOnFileNamed(std::string_view file) const {
    if (file.empty()) return false;
    if (const auto named = program(key)) return named->name == unversionedName(file);
    const auto rest = Strings::afterPrefix(key, "exe:");
    const std::string tail = "/" + std::string(file);
    return rest && (rest->ends_with(tail) || rest->contains(tail + " "));
}

std::optional<MemoryLimit::Likeness> MemoryLimit::likeness(const LimitIdentity& identity) const {
    if (!identity.name || !wasSetOnFileNamed(*identity.name)) return std::nullopt;
    const auto named = program(key);
    return named && named->folder && named->folder == identity.folder ? Likeness::sameFolder : Likeness::elsewhere;
}

std::string MemoryLimit::notificationID() const {
    return "limit:" + fingerprint({key});
}

std::string MemoryLimit::title(Action action) {
    return std::string(words(action).title);
}

bool MemoryLimit::mayAct(Match match, const LimitIdentity& identity) {
    return match == Match::exact && identity.isPrecise;
}

MemoryLimit::KeyKind MemoryLimit::kind(std::string_view key) {
    if (key.starts_with("app:")) return KeyKind::app;
    if (key.starts_with("job:")) return KeyKind::job;
    const auto named = program(key);
    if (!named) return KeyKind::older;
    if (key.starts_with("title:")) return KeyKind::renamed;
    return named->folder ? KeyKind::command : KeyKind::unknown;
}

std::optional<MemoryLimit::Program> MemoryLimit::program(std::string_view key) {
    const bool isCommand = key.starts_with("cmd:");
    const auto rest = Strings::afterPrefix(key, isCommand ? "cmd:" : "title:");
    if (!rest) return std::nullopt;

    const auto halves = Strings::cut(*rest, " in /");
    if (!halves) {
        if (isCommand && isPlainName(*rest)) return Program{std::string(*rest)};
        return std::nullopt;
    }
    const auto name = nameBeforeFingerprint(halves->before);
    if (!name || !isPlainName(*name)) return std::nullopt;
    return Program{std::string(*name), "/" + std::string(halves->after)};
}

Value MemoryLimit::encode(const std::vector<MemoryLimit>& limits) {
    return mapped(limits, encodeOne);
}

std::optional<std::vector<MemoryLimit>> MemoryLimit::decode(const Value& stored) {
    return decodeEach(stored, decodeOne);
}
