#include "core/cleanup/CleanupJson.h"

#include "platform/base/Collections.h"
#include "platform/base/Json.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <thread>
#include <utility>

namespace CleanupJson {
namespace {

/// In the order of the enumeration.
constexpr std::string_view outcomeTexts[] = {"trashed", "deleted", "failed", "restored", "partlyDeleted", "simulated"};

std::optional<Tier> readTier(const Value& value) {
    return tierFromText(value.string().value_or(""));
}

std::optional<CleanupAction> readAction(const Value& value) {
    return cleanupActionFromText(value.string().value_or(""));
}

std::optional<std::uint32_t> readUserID(const Value& value) {
    const auto number = value.integer();
    if (!number || !std::in_range<std::uint32_t>(*number)) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

/// Reads an object's members into fields, and remembers whether all went well.
struct Members {
    const Value& object;
    bool areReadable = true;

    template <class Field, class Read>
    void required(std::string_view key, Field& field, Read read) {
        if (auto value = std::invoke(read, object[key])) {
            field = std::move(*value);
        } else {
            areReadable = false;
        }
    }

    /// A missing or null member leaves the field as it is.
    template <class Field, class Read>
    void optional(std::string_view key, Field& field, Read read) {
        if (!object[key].isNull()) required(key, field, read);
    }

    template <class Result>
    std::optional<Result> give(Result& result) const {
        return areReadable ? std::optional(std::move(result)) : std::nullopt;
    }
};

template <class Field>
void addIfPresent(Value::Object& object, const char* key, const std::optional<Field>& field) {
    if (field) object.emplace(key, *field);
}

Value writeTexts(const std::vector<std::string>& texts) {
    return Value::Array(texts.begin(), texts.end());
}

} // namespace

std::optional<CleanupRecord::Outcome> readOutcome(const Value& value) {
    const auto found = std::ranges::find(outcomeTexts, value.string().value_or(""));
    if (found == std::end(outcomeTexts)) return std::nullopt;
    return static_cast<CleanupRecord::Outcome>(found - outcomeTexts);
}

std::string_view outcomeText(CleanupRecord::Outcome outcome) {
    return outcomeTexts[std::to_underlying(outcome)];
}

Value write(const CleanupItem& item) {
    Value::Object object{
        {"id", item.id},
        {"title", item.title},
        {"paths", writeTexts(item.paths)},
        {"bytes", item.bytes},
        {"tier", rawText(item.tier)},
        {"source", item.source},
        {"action", rawText(item.action)},
        {"bundleIDs", writeTexts(item.bundleIDs)},
    };
    addIfPresent(object, "iconPath", item.iconPath);
    return object;
}

Value write(const CleanupRecord& record) {
    Value::Object object;
    object.emplace("id", record.id.text());
    object.emplace("title", record.title);
    object.emplace("originalPath", record.originalPath);
    object.emplace("bytes", record.bytes);
    object.emplace("outcome", outcomeTexts[std::to_underlying(record.outcome)]);
    addIfPresent(object, "trashedPath", record.trashedPath);
    addIfPresent(object, "message", record.message);
    addIfPresent(object, "trashedDevice", record.trashedDevice);
    addIfPresent(object, "trashedInode", record.trashedInode);
    addIfPresent(object, "trashedVolume", record.trashedVolume);
    addIfPresent(object, "trashedFileSize", record.trashedFileSize);
    addIfPresent(object, "trashedCreated", record.trashedCreated);
    addIfPresent(object, "trashedChanged", record.trashedChanged);
    addIfPresent(object, "trashedDeletionDate", record.trashedDeletionDate);
    addIfPresent(object, "trashedModified", record.trashedModified);
    addIfPresent(object, "originalFolderOwner", record.originalFolderOwner);
    addIfPresent(object, "trashedFileSystem", record.trashedFileSystem);
    addIfPresent(object, "resolvedOriginalPath", record.resolvedOriginalPath);
    return object;
}

namespace {

/// A session's members but its records.
Value::Object outline(const CleanupSession& session) {
    return {
        {"id", session.id.text()},
        {"date", Dates::iso8601(session.date)},
        {"isTest", session.isTest},
        {"wasCutShort", session.wasCutShort},
    };
}

} // namespace

Value write(const CleanupSession& session) {
    Value::Object object = outline(session);
    object.emplace("records", mapped(session.records, [](const CleanupRecord& record) { return write(record); }));
    return object;
}

void writeHistory(const std::vector<CleanupSession>& sessions, const std::function<void(std::string_view)>& write,
                  std::size_t pieceBytes) {
    Json::PrettyText out;
    const auto giveFull = [&] {
        if (out.text.size() < pieceBytes) return;
        write(out.text);
        out.text.clear();
    };
    out.open('[', sessions.empty());
    for (const CleanupSession& session : sessions) {
        Value::Object members = outline(session);
        members.emplace("records", Value());
        out.open('{', false);
        for (const auto& [key, value] : members) {
            out.key(key);
            if (key != "records") {
                out.element(value);
                continue;
            }
            out.open('[', session.records.empty());
            for (const CleanupRecord& record : session.records) {
                out.element(CleanupJson::write(record));
                giveFull();
            }
            out.close(']');
        }
        out.close('}');
        giveFull();
    }
    out.close(']');
    write(out.text);
}

std::optional<CleanupItem> readItem(const Value& value) {
    CleanupItem item;
    Members members{value};
    members.required("id", item.id, &Value::string);
    members.required("title", item.title, &Value::string);
    members.required("paths", item.paths, &Value::strings);
    members.required("bytes", item.bytes, &Value::integer);
    members.required("tier", item.tier, readTier);
    members.required("source", item.source, &Value::string);
    members.required("action", item.action, readAction);
    members.required("bundleIDs", item.bundleIDs, &Value::strings);
    members.optional("iconPath", item.iconPath, &Value::string);
    return members.give(item);
}

std::optional<CleanupRecord> readRecord(const Value& value) {
    CleanupRecord record{.id = {}};
    Members members{value};
    members.required("id", record.id, readUuid);
    members.required("title", record.title, &Value::string);
    members.required("originalPath", record.originalPath, &Value::string);
    members.required("bytes", record.bytes, &Value::integer);
    members.required("outcome", record.outcome, readOutcome);
    members.optional("trashedPath", record.trashedPath, &Value::string);
    members.optional("message", record.message, &Value::string);
    members.optional("trashedDevice", record.trashedDevice, &Value::integer);
    members.optional("trashedInode", record.trashedInode, &Value::unsignedInteger);
    members.optional("trashedVolume", record.trashedVolume, &Value::string);
    members.optional("trashedFileSize", record.trashedFileSize, &Value::integer);
    members.optional("trashedCreated", record.trashedCreated, &Value::integer);
    members.optional("trashedChanged", record.trashedChanged, &Value::integer);
    members.optional("trashedDeletionDate", record.trashedDeletionDate, &Value::string);
    members.optional("trashedModified", record.trashedModified, &Value::integer);
    members.optional("originalFolderOwner", record.originalFolderOwner, readUserID);
    members.optional("trashedFileSystem", record.trashedFileSystem, &Value::string);
    members.optional("resolvedOriginalPath", record.resolvedOriginalPath, &Value::string);
    return members.give(record);
}

namespace {

/// A session of the records read already; its own "records" must still be a list.
std::optional<CleanupSession> sessionOf(const Value& value, LenientList<CleanupRecord> records) {
    if (!value["records"].array()) return std::nullopt;
    CleanupSession session{.records = std::move(records.items), .unreadableRecords = records.skipped};
    Members members{value};
    members.required("id", session.id, readUuid);
    members.required("date", session.date, readDate);
    members.optional("isTest", session.isTest, &Value::boolean);
    members.optional("wasCutShort", session.wasCutShort, &Value::boolean);
    return members.give(session);
}

} // namespace

std::optional<CleanupSession> readSession(const Value& value) {
    auto records = readList(value["records"], readRecord);
    return records ? sessionOf(value, std::move(*records)) : std::nullopt;
}

namespace {

/// Reads the texts of sessions in order, a record at a time; none when one of them is no JSON value.
std::optional<LenientList<CleanupSession>> readSessions(std::span<const std::string_view> texts) {
    // A session holds a few values besides its records, and a record a few dozen.
    const Json::Limits limits{.mostHeld = std::size_t{1} << 16};
    LenientList<CleanupSession> sessions;
    LenientList<CleanupRecord> records;
    const auto takeRecord = [&](std::size_t depth, std::string_view key, Value& element) {
        if (depth != 2 || key != "records") return Json::Use::keep;
        if (auto record = readRecord(element)) {
            records.items.push_back(std::move(*record));
        } else {
            ++records.skipped;
        }
        return Json::Use::taken;
    };
    for (const std::string_view text : texts) {
        const auto value = Json::parse(text, limits, takeRecord);
        if (!value) return std::nullopt;
        if (auto session = sessionOf(*value, std::exchange(records, {}))) {
            sessions.items.push_back(std::move(*session));
        } else {
            ++sessions.skipped;
        }
    }
    return sessions;
}

} // namespace

std::optional<LenientList<CleanupSession>> readHistory(std::string_view text) {
    // Every value of a History as we write it takes more than 16 bytes.
    const auto texts = Json::elementTexts(text, text.size() / 16 + 1024);
    if (!texts) return std::nullopt;

    // The sessions are read side by side, in runs of about the same size.
    constexpr std::size_t smallestRun = std::size_t{4} << 20;
    const std::size_t runs =
        std::clamp<std::size_t>(text.size() / smallestRun, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::span<const std::string_view>> parts;
    for (std::size_t begin = 0, end = 0, bytes = 0; end < texts->size();) {
        bytes += (*texts)[end++].size();
        if (bytes * runs >= text.size() * (parts.size() + 1) || end == texts->size()) {
            parts.push_back(std::span(*texts).subspan(begin, end - begin));
            begin = end;
        }
    }
    std::vector<std::optional<LenientList<CleanupSession>>> read(parts.size());
    {
        std::vector<std::jthread> readers;
        for (std::size_t part = 1; part < parts.size(); ++part)
            readers.emplace_back([&, part] { read[part] = readSessions(parts[part]); });
        if (!parts.empty()) read[0] = readSessions(parts[0]);
    }

    LenientList<CleanupSession> sessions;
    for (auto& part : read) {
        if (!part) return std::nullopt;
        sessions.skipped += part->skipped;
        sessions.items.insert(sessions.items.end(), std::make_move_iterator(part->items.begin()),
                              std::make_move_iterator(part->items.end()));
    }
    return sessions;
}

namespace {

constexpr std::string_view spaces = " \t\r";

} // namespace

std::optional<Value> readJournalLine(std::string_view line) {
    // A line holds one record, a step or a session's start or end: a few dozen values, and a few hundred for an item
    // of many paths.
    constexpr Json::Limits limits{.mostValues = std::size_t{1} << 16};
    const std::size_t start = line.find_first_not_of(spaces);
    if (start == line.npos || line[start] != '{') return std::nullopt;
    auto value = Json::parse(line, limits);
    return value && value->object() ? value : std::nullopt;
}

std::size_t forEachJournalLine(std::string_view bytes, const std::function<void(std::string_view line)>& read) {
    // A file of short lines that hold no object is passed over here, without a call for each.
    std::size_t others = 0;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (const auto* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
        const std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
        at = lineEnd + 1;
        if (line.empty()) continue;
        if (line.front() == '{' || spaces.contains(line.front()))
            read(line);
        else
            ++others;
    }
    return others;
}

std::optional<Uuid> readUuid(const Value& value) {
    return Uuid::parse(value.string().value_or(""));
}

std::optional<Date> readDate(const Value& value) {
    return Dates::fromIso8601(value.string().value_or(""));
}

} // namespace CleanupJson
