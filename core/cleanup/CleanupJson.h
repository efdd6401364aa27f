#pragma once

#include "core/cleanup/CleanupItem.h"
#include "core/cleanup/CleanupSession.h"
#include "platform/base/Value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

/// The stored form of the cleanup values. Reading gives nothing when a required member is missing or any member has
/// the wrong type; unknown members are ignored.
namespace CleanupJson {

Value write(const CleanupItem& item);
Value write(const CleanupRecord& record);
Value write(const CleanupSession& session);
/// `Json::pretty` of the sessions as one list, made holding the values of only one record at a time, and given to
/// `write` in pieces of at least `pieceBytes` bytes but the last.
void writeHistory(const std::vector<CleanupSession>& sessions, const std::function<void(std::string_view)>& write,
                  std::size_t pieceBytes = std::size_t{1} << 16);

std::optional<CleanupItem> readItem(const Value& value);
std::optional<CleanupRecord> readRecord(const Value& value);
/// Records that can't be read are passed over and counted in `unreadableRecords`.
std::optional<CleanupSession> readSession(const Value& value);

std::optional<Uuid> readUuid(const Value& value);
std::optional<CleanupRecord::Outcome> readOutcome(const Value& value);
std::string_view outcomeText(CleanupRecord::Outcome outcome);
std::optional<Date> readDate(const Value& value);

/// The readable elements of an array, and how many were passed over.
template <class Element>
struct LenientList {
    std::vector<Element> items;
    int skipped = 0;
};

/// Nothing when the value is no array.
template <class Element>
std::optional<LenientList<Element>> readList(const Value& value, std::optional<Element> (*read)(const Value&)) {
    if (!value.array()) return std::nullopt;
    LenientList<Element> list;
    for (const Value& element : *value.array()) {
        if (auto item = read(element)) {
            list.items.push_back(std::move(*item));
        } else {
            ++list.skipped;
        }
    }
    return list;
}

/// The sessions of a History file, each read as `readSession` reads it, a large file's on several threads; each holds
/// the values of one record at a time. None when the text is no list, or when it holds far more values than sessions
/// of its size could.
std::optional<LenientList<CleanupSession>> readHistory(std::string_view text);

/// A line of a journal: the object it holds; none when it holds no object, or more values than a line of ours does.
/// A line that doesn't open an object is refused at its first byte.
std::optional<Value> readJournalLine(std::string_view line);
/// Gives each whole line of a journal that may hold an object to `read`, in order, without copying the file, and
/// returns how many others there were. Empty lines don't count; a last line without its line break is the journal's
/// torn end, and left out.
std::size_t forEachJournalLine(std::string_view bytes, const std::function<void(std::string_view line)>& read);

} // namespace CleanupJson
