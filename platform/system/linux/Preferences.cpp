#include "platform/system/Preferences.h"

#include "platform/base/Json.h"
#include "platform/base/Path.h"
#include "platform/system/Files.h"
#include "platform/system/UserFolders.h"

std::string Preferences::defaultPath() {
    return Path::append(UserFolders::configuration(), "Sorrelwick/preferences.json");
}

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    // Ours holds a few dozen settings and a few values for each memory limit: a quarter of a million values is some
    // fifty thousand limits, and a file of more is none of ours.
    constexpr std::size_t largestFile = 16'000'000;
    constexpr Json::Limits limits{.mostValues = std::size_t{1} << 18};
    const auto text = Files::read(path_, largestFile);
    const auto stored = text ? Json::parse(*text, limits) : std::nullopt;
    if (stored && stored->object())
        values_ = *stored->object();
    else
        isFileUnreadable_ = Files::exists(path_);
}

const Value& Preferences::value(std::string_view key) const {
    static const Value absent;
    const auto entry = values_.find(key);
    return entry == values_.end() ? absent : entry->second;
}

void Preferences::set(std::string_view key, Value newValue) {
    if (newValue == value(key)) return;
    values_.insert_or_assign(std::string(key), std::move(newValue));
    save();
}

void Preferences::save() {
    if (isFileUnreadable_ && Files::exists(path_) && !Files::setAside(path_, Dates::now())) return;
    isFileUnreadable_ = false;
    // A file that is a link, as into a repository of dot files, stays one.
    const std::string file = Files::realPath(path_).value_or(path_);
    if (Files::makeFolders(std::string(Path::parent(file))))
        (void)Files::replace(file, Json::pretty(values_) + "\n", 0600);
}
