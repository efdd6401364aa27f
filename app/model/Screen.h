#pragma once

#include "core/analysis/FileKind.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

/// The screens of the main window.
enum class Screen {
    overview,
    explore,
    videos,
    images,
    documents,
    audio,
    archives,
    installers,
    developer,
    junk,
    largeFiles,
    apps,
    memory,
    cleanup,
    history,
};

namespace Screens {

inline constexpr std::array allCases = {
    Screen::overview,   Screen::explore,  Screen::videos,     Screen::images,    Screen::documents,
    Screen::audio,      Screen::archives, Screen::installers, Screen::developer, Screen::junk,
    Screen::largeFiles, Screen::apps,     Screen::memory,     Screen::cleanup,   Screen::history,
};

/// The enumerator's name, and the way back.
std::string id(Screen screen);
std::optional<Screen> named(std::string_view id);

/// Also the `source` of whatever is chosen on the screen.
std::string title(Screen screen);
std::string symbol(Screen screen);

/// The kind of file that a screen lists, and the way back.
std::optional<FileKind> fileKind(Screen screen);
std::optional<Screen> forKind(FileKind kind);

} // namespace Screens
