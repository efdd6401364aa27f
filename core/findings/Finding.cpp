#include "core/findings/Finding.h"

#include "platform/base/Collections.h"

std::string_view rawText(Tier tier) {
    constexpr std::string_view texts[] = {"safe", "review", "manual"};
    return texts[static_cast<int>(tier)];
}

std::string_view rawText(CleanupAction action) {
    return action == CleanupAction::moveToTrash ? "moveToTrash" : "emptyTrash";
}

std::optional<Tier> tierFromText(std::string_view text) {
    for (Tier tier : {Tier::safe, Tier::review, Tier::manual})
        if (rawText(tier) == text) return tier;
    return std::nullopt;
}

std::optional<CleanupAction> cleanupActionFromText(std::string_view text) {
    for (CleanupAction action : {CleanupAction::moveToTrash, CleanupAction::emptyTrash})
        if (rawText(action) == text) return action;
    return std::nullopt;
}

Finding Finding::make(Finding fields) {
    fields.allowsSelection = fields.allowsSelection && fields.tier != Tier::manual && !fields.paths.empty();
    fields.recommended = fields.recommended && fields.tier == Tier::safe && fields.allowsSelection;
    return fields;
}

std::int64_t totalBytes(const std::vector<Finding>& findings) {
    return sumOf(findings, &Finding::bytes);
}

void sortLargestFirst(std::vector<Finding>& findings) {
    std::ranges::stable_sort(findings, std::greater{}, &Finding::bytes);
}

void sortLargestFirstThenByPath(std::vector<Finding>& findings) {
    const auto firstPath = [](const Finding& finding) -> std::string_view {
        return finding.paths.empty() ? std::string_view() : finding.paths.front();
    };
    std::ranges::stable_sort(findings, [&](const Finding& a, const Finding& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : firstPath(a) < firstPath(b);
    });
}
