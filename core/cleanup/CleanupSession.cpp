#include "core/cleanup/CleanupSession.h"

#include <limits>

using enum CleanupRecord::Outcome;

namespace {

std::int64_t bytesOf(const std::vector<CleanupRecord>& records, CleanupRecord::Outcome outcome) {
    using Limits = std::numeric_limits<std::int64_t>;
    std::int64_t sum = 0;
    for (const CleanupRecord& record : records) {
        if (record.outcome == outcome && __builtin_add_overflow(sum, record.bytes, &sum)) {
            return record.bytes > 0 ? Limits::max() : Limits::min();
        }
    }
    return sum;
}

} // namespace

std::int64_t CleanupSession::simulatedBytes() const {
    return bytesOf(records, simulated);
}

std::int64_t CleanupSession::trashedBytes() const {
    return bytesOf(records, trashed);
}

std::int64_t CleanupSession::deletedBytes() const {
    return bytesOf(records, deleted);
}

std::vector<CleanupRecord> CleanupSession::failures() const {
    std::vector<CleanupRecord> found;
    for (const CleanupRecord& record : records) {
        if (record.outcome == failed || record.outcome == partlyDeleted) found.push_back(record);
    }
    return found;
}

std::vector<std::string> CleanupSession::succeededPaths() const {
    std::vector<std::string> paths;
    for (const CleanupRecord& record : records) {
        if (record.wasRemoved()) paths.push_back(record.originalPath);
    }
    return paths;
}
