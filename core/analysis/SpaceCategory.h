#pragma once

#include <array>
#include <optional>
#include <string_view>

/// What used space is used for.
enum class SpaceCategory {
    apps,
    documents,
    media,
    developer,
    mail,
    caches,
    appData,
    trash,
    otherFiles,
    otherUsers,
    system
};

inline constexpr std::array allSpaceCategories{
    SpaceCategory::apps,       SpaceCategory::documents,  SpaceCategory::media,   SpaceCategory::developer,
    SpaceCategory::mail,       SpaceCategory::caches,     SpaceCategory::appData, SpaceCategory::trash,
    SpaceCategory::otherFiles, SpaceCategory::otherUsers, SpaceCategory::system};

/// The category's identity: its name as written above.
std::string_view rawText(SpaceCategory category);
/// The category with exactly this name; none for any other text.
std::optional<SpaceCategory> spaceCategoryFromText(std::string_view text);

std::string_view title(SpaceCategory category);
std::string_view symbol(SpaceCategory category);
std::string_view explanation(SpaceCategory category);
