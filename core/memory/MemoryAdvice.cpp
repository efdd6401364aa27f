#include "core/memory/MemoryAdvice.h"

#include "core/memory/BackgroundAnalyzer.h"
#include "core/processes/BackgroundItems.h"
#include "core/processes/MemoryStats.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

#include <span>
#include <utility>

namespace {

using Kind = MemoryAdvice::Kind;
using Severity = MemoryAdvice::Severity;

constexpr std::size_t mostNamed = 3;
constexpr std::string_view browserWords[] = {"chrome", "chromium", "brave", "edge",   "firefox",
                                             "safari", "arc",      "opera", "vivaldi"};

template <class Element>
std::span<const Element> firstFew(const std::vector<Element>& elements) {
    return std::span(elements).first(std::min(elements.size(), mostNamed));
}

bool isUnderPressure(const MemorySnapshot& snapshot) {
    return snapshot.pressure > MemoryPressure::normal;
}

bool swapsHeavily(const MemorySnapshot& snapshot) {
    return snapshot.swapUsed >= std::max<std::uint64_t>(snapshot.total / 10, 2'000'000'000);
}

MemoryAdvice restartMac(const MemorySnapshot& snapshot, Seconds uptime) {
    return {.id = "restart",
            .kind = Kind::restartMac,
            .severity = isUnderPressure(snapshot) ? Severity::serious : Severity::warning,
            .title = Wording::local("Restart your Mac"),
            .detail = fmt::format("It has been running for {} days and has moved {} of memory to disk (swap). "
                                  "A restart clears swap and gives every app a fresh start — the most effective thing "
                                  "you can do right now.",
                                  static_cast<std::int64_t>(uptime / Dates::day), Format::memory(snapshot.swapUsed))};
}

bool isBrowser(const MemoryConsumer& consumer) {
    return std::ranges::any_of(BackgroundAnalyzer::words(consumer.name),
                               [](const std::string& word) { return contains(browserWords, word); });
}

MemoryAdvice heavyApps(std::span<const MemoryConsumer> largest) {
    const auto describe = [](const MemoryConsumer& consumer) {
        return fmt::format("{} ({})", consumer.name, Format::memory(consumer.footprint));
    };
    std::string detail;
    if (!largest.empty()) detail = "Most memory is used by " + Strings::joined(mapped(largest, describe), ", ") + ". ";
    detail += "Quit what you're not using";
    if (std::ranges::any_of(largest, isBrowser))
        detail += " — for browsers, closing tabs you don't need frees most of it";
    detail += ", or restart an app that has been open for a long time.";
    return {.id = "heavy",
            .kind = Kind::heavyApps,
            .severity = Severity::warning,
            .title = "Memory is running short",
            .detail = std::move(detail),
            .consumerIDs = mapped(largest, &MemoryConsumer::id)};
}

bool isHeavy(const MemoryConsumer& consumer) {
    return consumer.footprint >= 1'500'000'000;
}

bool keepsGrowing(const MemoryConsumer& consumer) {
    return consumer.watchedFor >= 10 * Dates::minute && consumer.growth() >= 500'000'000 &&
           static_cast<double>(consumer.growth()) >= 0.4 * static_cast<double>(consumer.baseline);
}

MemoryAdvice growing(const MemoryConsumer& consumer) {
    return {.id = "growing:" + consumer.id,
            .kind = Kind::growing,
            .severity = Severity::warning,
            .title = consumer.name + " keeps growing",
            .detail = fmt::format("It went from {} to {} in {} minutes. Memory that keeps climbing is usually a leak; "
                                  "restarting {} gives it back.",
                                  Format::memory(consumer.baseline), Format::memory(consumer.footprint),
                                  static_cast<std::int64_t>(consumer.watchedFor / Dates::minute), consumer.name),
            .consumerIDs = {consumer.id}};
}

std::string describeUnneeded(const BackgroundEntry& entry) {
    const BackgroundEntry::Reason reason = entry.strongReasons().front();
    const bool beginsWithName = std::holds_alternative<BackgroundEntry::AppNotOpen>(reason);
    return fmt::format("{} ({}, {})", entry.consumer.name, Format::memory(entry.consumer.footprint),
                       beginsWithName ? text(reason) : Unicode::lowercasedFirst(text(reason)));
}

MemoryAdvice unneededBackground(const std::vector<BackgroundEntry>& unneeded) {
    const auto total = sumOf(unneeded, [](const BackgroundEntry& entry) { return entry.consumer.footprint; });
    return {.id = "background",
            .kind = Kind::unneededBackground,
            .severity = static_cast<double>(total) >= Format::memoryGB ? Severity::warning : Severity::info,
            .title = fmt::format("{} background {} you probably don't need", unneeded.size(),
                                 unneeded.size() == 1 ? "program" : "programs"),
            .detail =
                fmt::format("Together they use {}: {}{}. Stopping them frees that memory now. "
                            "Check the list below — each one says why it's there.",
                            Format::memory(total), Strings::joined(mapped(firstFew(unneeded), describeUnneeded), ", "),
                            unneeded.size() > mostNamed ? ", …" : ""),
            .consumerIDs = mapped(unneeded, &BackgroundEntry::id)};
}

MemoryAdvice leftoverItems(const std::vector<BackgroundItem>& leftovers) {
    return {.id = "leftovers",
            .kind = Kind::leftoverItems,
            .severity = Severity::info,
            .title = fmt::format("{} leftover background item{}", leftovers.size(), leftovers.size() == 1 ? "" : "s"),
            .detail = "They try to start programs that no longer exist (usually from apps you deleted), every time "
                      "you log in. Removing them is safe.",
            .itemIDs = mapped(leftovers, &BackgroundItem::plistPath)};
}

MemoryAdvice healthy(const MemorySnapshot& snapshot) {
    return {.id = "healthy",
            .kind = Kind::healthy,
            .severity = Severity::good,
            .title = "Memory is healthy",
            .detail = snapshot.swapUsed == 0 ? Wording::local("macOS has room to work. Nothing needs doing.")
                                             : Wording::format("macOS has room to work. A little swap ({}) is normal.",
                                                               Format::memory(snapshot.swapUsed))};
}

} // namespace

std::string_view rawValue(MemoryAdvice::Kind kind) {
    switch (kind) {
    case Kind::healthy: return "healthy";
    case Kind::restartMac: return "restartMac";
    case Kind::heavyApps: return "heavyApps";
    case Kind::growing: return "growing";
    case Kind::unneededBackground: return "unneededBackground";
    case Kind::leftoverItems: return "leftoverItems";
    }
    std::unreachable();
}

std::optional<MemoryAdvice::Kind> adviceKind(std::string_view text) {
    for (const auto kind : {Kind::healthy, Kind::restartMac, Kind::heavyApps, Kind::growing, Kind::unneededBackground,
                            Kind::leftoverItems})
        if (rawValue(kind) == text) return kind;
    return std::nullopt;
}

std::optional<MemoryAdvice::Severity> adviceSeverity(std::int64_t rawValue) {
    if (rawValue < std::to_underlying(Severity::good) || rawValue > std::to_underlying(Severity::serious))
        return std::nullopt;
    return static_cast<Severity>(rawValue);
}

std::vector<MemoryAdvice> MemoryAdvisor::advice(const MemorySnapshot& snapshot, std::optional<Date> bootDate,
                                                const std::vector<MemoryConsumer>& consumers,
                                                const std::vector<BackgroundItem>& items,
                                                const std::vector<BackgroundEntry>& background, Date now) {
    std::vector<MemoryAdvice> advice;
    const bool pressured = isUnderPressure(snapshot);

    const Seconds uptime = now - bootDate.value_or(now);
    if (uptime >= 3 * Dates::day && (pressured || swapsHeavily(snapshot)))
        advice.push_back(restartMac(snapshot, uptime));
    if (pressured)
        if (const auto heavy = filtered(consumers, isHeavy); !heavy.empty())
            advice.push_back(heavyApps(firstFew(heavy)));
    appendAll(advice, mapped(filtered(consumers, keepsGrowing), growing));
    if (const auto unneeded = filtered(background, &BackgroundEntry::probablyUnneeded); !unneeded.empty())
        advice.push_back(unneededBackground(unneeded));
    if (const auto leftovers = filtered(items, &BackgroundItem::isLeftover); !leftovers.empty())
        advice.push_back(leftoverItems(leftovers));

    // Memory under pressure is never healthy, however small the programs that fill it.
    if (advice.empty()) advice.push_back(pressured ? heavyApps(firstFew(consumers)) : healthy(snapshot));

    std::ranges::stable_sort(advice, std::greater(), &MemoryAdvice::severity);
    return advice;
}
