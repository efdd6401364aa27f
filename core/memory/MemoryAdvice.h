#pragma once

#include "platform/base/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BackgroundEntry;
struct BackgroundItem;
struct MemoryConsumer;
struct MemorySnapshot;

/// One thing that would free memory now, or the news that nothing needs doing.
struct MemoryAdvice {
    enum class Kind { healthy, restartMac, heavyApps, growing, unneededBackground, leftoverItems };
    enum class Severity { good, info, warning, serious };

    std::string id; ///< The same from sample to sample while the advice stands.
    Kind kind = Kind::healthy;
    Severity severity = Severity::good;
    std::string title;
    std::string detail;
    std::vector<std::string> consumerIDs; ///< The programs it concerns.
    std::vector<std::string> itemIDs;     ///< The property-list paths of the background items it concerns.

    bool operator==(const MemoryAdvice&) const = default;
};

/// The kind's name where it is stored, and the kind of such a name.
std::string_view rawValue(MemoryAdvice::Kind kind);
std::optional<MemoryAdvice::Kind> adviceKind(std::string_view text);
/// The severity stored as its number, from 0 for good to 3 for serious.
std::optional<MemoryAdvice::Severity> adviceSeverity(std::int64_t rawValue);

namespace MemoryAdvisor {

/// The advice for one sample, most severe first and never empty. `consumers` come largest first.
std::vector<MemoryAdvice> advice(const MemorySnapshot& snapshot, std::optional<Date> bootDate,
                                 const std::vector<MemoryConsumer>& consumers, const std::vector<BackgroundItem>& items,
                                 const std::vector<BackgroundEntry>& background, Date now);

} // namespace MemoryAdvisor
