#include "app/model/Screen.h"

#include "platform/base/Collections.h"

namespace Screens {
namespace {

struct Description {
    Screen screen;
    std::string_view id;
    std::string_view title;
    std::string_view symbol; ///< Empty where it is that of the file kind.
    std::optional<FileKind> fileKind;
};

constexpr Description descriptions[] = {
    {Screen::overview, "overview", "Overview", "gauge.with.dots.needle.33percent"},
    {Screen::explore, "explore", "Explore", "chart.pie"},
    {Screen::videos, "videos", "Videos", {}, FileKind::video},
    {Screen::images, "images", "Images", {}, FileKind::image},
    {Screen::documents, "documents", "Documents", {}, FileKind::document},
    {Screen::audio, "audio", "Music & Audio", {}, FileKind::audio},
    {Screen::archives, "archives", "Archives", {}, FileKind::archive},
    {Screen::installers, "installers", "Installers & Disk Images", {}, FileKind::diskImage},
    {Screen::developer, "developer", "Developer", "hammer"},
    {Screen::junk, "junk", "Caches & Junk", "sparkles"},
    {Screen::largeFiles, "largeFiles", "Large & Old Files", "doc.badge.clock"},
    {Screen::apps, "apps", "Apps & Leftovers", "square.grid.2x2"},
    {Screen::memory, "memory", "Memory", "memorychip"},
    {Screen::cleanup, "cleanup", "Review Cleanup", "trash"},
    {Screen::history, "history", "History", "clock.arrow.circlepath"},
};
static_assert(std::ranges::equal(descriptions, allCases, {}, &Description::screen));

const Description& describe(Screen screen) {
    return descriptions[static_cast<std::size_t>(screen)];
}

std::optional<Screen> firstScreen(auto test) {
    const Description* found = firstWhere(descriptions, test);
    return found ? std::optional(found->screen) : std::nullopt;
}

} // namespace

std::string id(Screen screen) {
    return std::string(describe(screen).id);
}

std::optional<Screen> named(std::string_view id) {
    return firstScreen([&](const Description& description) { return description.id == id; });
}

std::string title(Screen screen) {
    return std::string(describe(screen).title);
}

std::string symbol(Screen screen) {
    const Description& description = describe(screen);
    return std::string(description.fileKind ? ::symbol(*description.fileKind) : description.symbol);
}

std::optional<FileKind> fileKind(Screen screen) {
    return describe(screen).fileKind;
}

std::optional<Screen> forKind(FileKind kind) {
    return firstScreen([&](const Description& description) { return description.fileKind == kind; });
}

} // namespace Screens
