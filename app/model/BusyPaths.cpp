#include "app/model/BusyPaths.h"

#include <ranges>
#include <set>

#include <fmt/format.h>

namespace BusyPaths {
namespace {

std::int64_t sizeOrShare(const CleanupItem& item, const std::string& path, const Cleaner::Sizes& sizes) {
    const std::int64_t* size = lookUp(sizes, path);
    return size ? *size : item.bytes / std::ssize(item.paths);
}

void divide(const SharedItems::Shared& shared, const OpenFiles::ProgramsByPath& open, const Cleaner::Sizes& sizes,
            std::vector<SharedItems::Shared>& free, std::vector<CleanupRecord>& busy) {
    const CleanupItem& item = *shared;
    std::vector<std::string> freePaths;
    std::int64_t freeBytes = 0;
    for (const std::string& path : item.paths) {
        const auto* holders = lookUp(open, path);
        const auto blocking = holders ? OpenFiles::blocking(*holders, path) : std::vector<OpenFiles::Program>();
        if (blocking.empty()) {
            freePaths.push_back(path);
            freeBytes += sizeOrShare(item, path, sizes);
            continue;
        }
        busy.push_back({
            .title = item.title,
            .originalPath = path,
            .bytes = item.paths.size() == 1 ? item.bytes : sizeOrShare(item, path, sizes),
            .message = inUseMessage(blocking),
        });
    }
    if (freePaths.size() == item.paths.size())
        free.push_back(shared);
    else if (!freePaths.empty())
        free.push_back(std::make_shared<const CleanupItem>(item.keeping(std::move(freePaths), freeBytes)));
}

} // namespace

std::string inUseMessage(const std::vector<OpenFiles::Program>& programs) {
    constexpr std::size_t mostNamed = 3;
    std::set<std::string> names;
    for (const OpenFiles::Program& program : programs)
        names.insert(program.name);
    std::string list;
    for (const std::string& name : names | std::views::take(mostNamed))
        list += (list.empty() ? "" : ", ") + name;
    if (names.size() > mostNamed) list += fmt::format(" and {} more", names.size() - mostNamed);

    const bool isOne = names.size() == 1;
    const std::string advice = std::ranges::all_of(programs, &OpenFiles::Program::isApp)
                                   ? fmt::format("Quit {} and try again.", isOne ? "it" : "them")
                                   : fmt::format("Try again once {} done or closed.", isOne ? "it's" : "they're");
    return fmt::format("Skipped because {} {} using it right now. {}", list, isOne ? "is" : "are", advice);
}

Split splitByOpenFiles(const SharedItems& items, const Cleaner::Sizes& sizes) {
    const OpenFiles::ProgramsByPath open = OpenFiles::programs(pathsToMove(items));
    if (open.empty()) return {.free = items};
    std::vector<SharedItems::Shared> free;
    Split split;
    for (auto item = items.begin(); item != items.end(); ++item)
        divide(item.shared(), open, sizes, free, split.busy);
    split.free = SharedItems(std::move(free));
    return split;
}

std::vector<std::string_view> pathsToMove(const SharedItems& items) {
    std::vector<std::string_view> paths;
    for (const CleanupItem& item : items)
        if (item.action == CleanupAction::moveToTrash) paths.insert(paths.end(), item.paths.begin(), item.paths.end());
    return paths;
}

} // namespace BusyPaths
