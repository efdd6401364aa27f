#include "app/shell/FilePreview.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/FileTypes.h"

namespace {

constexpr int mostPixels = 1280;
constexpr std::size_t mostBytes = 16 * 1024;
constexpr std::size_t mostLines = 200;
constexpr std::size_t longestLine = 2000;

bool isPicture(const std::string& path) {
    return FileTypes::category(Strings::asciiLowercased(Path::extension(path))) == FileTypes::Category::image;
}

std::string beginningOfText(const std::string& path) {
    const auto file = Files::openFile(path);
    const std::string bytes = file ? Files::readUpTo(*file, mostBytes + 1).value_or("") : "";
    const std::string_view text = Strings::truncatedUtf8(bytes, mostBytes);
    if (text.contains('\0') || !Strings::isValidUtf8(text)) return {};

    const auto lines = Strings::lines(Strings::trimmedEnd(text), Strings::Empty::keep);
    std::vector<std::string> shown;
    for (const std::string_view line : lines | std::views::take(mostLines))
        shown.push_back(Strings::replaced(Strings::truncatedUtf8(line, longestLine), "\t", "    ") +
                        (line.size() > longestLine ? "…" : ""));
    if (lines.size() > mostLines || bytes.size() > mostBytes) shown.push_back("…");
    return Strings::joined(shown, "\n");
}

} // namespace

FilePreview FilePreview::read(const std::string& path) {
    FilePreview preview{Files::statusFollowingLinks(path)};
    if (!preview.status || !preview.status->isRegular()) return preview;
    if (isPicture(path)) preview.picture = ui::Image::load(path, mostPixels);
    if (!preview.picture) preview.text = beginningOfText(path);
    return preview;
}
