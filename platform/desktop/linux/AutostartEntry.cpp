#include "platform/desktop/linux/AutostartEntry.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/desktop/Desktop.h"
#include "platform/system/Files.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"
#include "platform/system/linux/DesktopEntry.h"

#include <fmt/format.h>

namespace {

std::string entryPath() {
    return fmt::format("{}/autostart/{}.desktop", UserFolders::configuration(), Desktop::applicationID);
}

bool fitsInEntry(std::string_view path) {
    const auto isControl = [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; };
    return Path::isAbsolute(path) && Strings::isValidUtf8(path) && std::ranges::none_of(path, isControl);
}

/// The word as it is written in a command line, and that again as it is written in an entry's value.
std::string quoted(std::string_view word) {
    std::string text(word);
    for (const std::string special : {"\\", "\"", "`", "$"})
        text = Strings::replaced(text, special, "\\" + special);
    return '"' + Strings::replaced(Strings::replaced(text, "\\", "\\\\"), "%", "%%") + '"';
}

std::expected<void, Errno> writeEntry(const std::string& program) {
    const std::string path = entryPath();
    if (const auto made = Files::makeFolders(std::string(Path::parent(path))); !made) return made;
    return Files::replace(path, fmt::format("[Desktop Entry]\nType=Application\nName={}\nIcon={}\nExec={}\n",
                                            Desktop::applicationName, Desktop::applicationID, quoted(program)));
}

std::expected<void, Errno> removeEntry() {
    return Files::removeFile(entryPath());
}

} // namespace

bool AutostartEntry::isEnabled() const {
    const auto entry = DesktopEntry::read(entryPath());
    return entry && entry->startsAtLogin && Subprocess::find(entry->command.front());
}

std::expected<void, std::string> AutostartEntry::setEnabled(bool enabled) {
    if (enabled && !fitsInEntry(program_)) return std::unexpected("The program's path can't be used for a login item.");
    if (const auto changed = enabled ? writeEntry(program_) : removeEntry(); !changed)
        return std::unexpected(changed.error().text());
    return {};
}
