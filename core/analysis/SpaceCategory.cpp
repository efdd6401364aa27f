#include "core/analysis/SpaceCategory.h"

namespace {

struct CategoryTexts {
    std::string_view rawText;
    std::string_view title;
    std::string_view symbol;
    std::string_view explanation;
};

/// In the order of `SpaceCategory`.
constexpr CategoryTexts categoryTexts[] = {
    {"apps", "Apps", "square.grid.3x3.fill", "Apps in the Applications folders."},
    {"documents", "Documents", "doc.fill",
     "Desktop, Documents, Downloads, iCloud Drive and other cloud-synced folders."},
    {"media", "Photos & Media", "photo.fill", "Your Pictures, Music and Movies folders, including the Photos library."},
    {"developer", "Developer", "hammer.fill",
     "Developer tools, SDKs, simulators, package caches and project build folders."},
    {"mail", "Mail & Messages", "envelope.fill", "Mail's and Messages' databases and attachments."},
    {"caches", "Caches & Logs", "internaldrive.fill", "Caches and logs apps and macOS recreate automatically."},
    {"appData", "App Data", "shippingbox.fill", "Settings and data apps keep in your Library folder."},
    {"trash", "Trash", "trash.fill", "Files waiting in the Trash."},
    {"otherFiles", "Other Files", "folder.fill",
     "Everything else in your home folder, such as project folders and files at the top level."},
    {"otherUsers", "Other Users", "person.2.fill", "Home folders of other people who use this Mac."},
    {"system", "System", "gearshape.fill", "macOS itself and shared system files."},
};
static_assert(std::size(categoryTexts) == allSpaceCategories.size());

const CategoryTexts& textsOf(SpaceCategory category) {
    return categoryTexts[static_cast<int>(category)];
}

} // namespace

std::string_view rawText(SpaceCategory category) {
    return textsOf(category).rawText;
}

std::optional<SpaceCategory> spaceCategoryFromText(std::string_view text) {
    for (SpaceCategory category : allSpaceCategories)
        if (rawText(category) == text) return category;
    return std::nullopt;
}

std::string_view title(SpaceCategory category) {
    return textsOf(category).title;
}

std::string_view symbol(SpaceCategory category) {
    return textsOf(category).symbol;
}

std::string_view explanation(SpaceCategory category) {
    return textsOf(category).explanation;
}
