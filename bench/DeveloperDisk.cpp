#include "bench/DeveloperDisk.h"

#include "core/text/Home.h"
#include "platform/base/Path.h"

#include <random>

#include <fmt/format.h>

namespace {

using Names = std::vector<std::string>;

/// What the files of some part of the disk are like.
struct Contents {
    std::vector<std::string_view> extensions;
    std::int64_t typicalBytes;
};

const Contents packages{{".js", ".js", ".json", ".d.ts", ".md", ".js.map", ""}, 8'000};
const Contents sources{{".ts", ".tsx", ".css", ".png", ".md"}, 12'000};
const Contents systemFiles{{".dylib", ".strings", ".plist", ".nib", ""}, 40'000};
const Contents media{{".jpg", ".heic", ".png", ".cr2", ".mp3", ".m4a", ".mov"}, 2'000'000};
const Contents documents{{".pdf", ".docx", ".txt", ".xlsx", ".zip", ".dmg"}, 600'000};

Names numbered(const char* pattern, std::size_t count) {
    Names names;
    for (std::size_t number = 0; number < count; ++number)
        names.push_back(fmt::format(fmt::runtime(pattern), number));
    return names;
}

class Builder {
public:
    explicit Builder(std::size_t capacity) : tree_("/", "Startup disk", capacity) {}

    std::shared_ptr<const FileTree> build(std::size_t nodes, std::size_t crowd) && {
        const std::string home = Home::path();
        const auto wayHome = Path::components(home);
        const NodeId top = list(FileTree::root, {"System", "Applications", std::string(wayHome.front())});
        fill(top, nodes / 10, systemFiles);
        fillEach(top + 1, numbered("App {}.app", 80), nodes / 10, systemFiles);
        NodeId folder = top + 2;
        for (const std::string_view name : wayHome | std::views::drop(1))
            folder = list(folder, {std::string(name)});
        fillHome(folder, nodes * 8 / 10, crowd);

        tree_.scanDate = now_;
        tree_.hasExactNames = true;
        tree_.finalizeTotals();
        tree_.detectPackages();
        return std::make_shared<const FileTree>(std::move(tree_));
    }

private:
    void fillHome(NodeId home, std::size_t nodes, std::size_t crowd) {
        const NodeId first = list(home, {"Projects", "Library", "Pictures", "Documents", "Downloads", ".npm", "Crowd"});
        fillProjects(first, nodes * 70 / 100);
        const NodeId library = list(first + 1, {"Caches", "Application Support", "Logs"});
        for (NodeId offset = 0; offset < 3; ++offset)
            fillEach(library + offset, numbered("com.example.tool{}", 120), nodes * 5 / 100, systemFiles);
        fill(first + 2, nodes * 5 / 100, media);
        fill(first + 3, nodes * 4 / 100, documents);
        list(first + 4, {}, fileNames(300, documents), documents);
        fillEach(first + 5, {"_cacache"}, nodes * 6 / 100, packages);
        list(first + 6, {}, fileNames(crowd, media), media);
    }

    void fillProjects(NodeId folder, std::size_t nodes) {
        constexpr NodeId count = 400;
        const NodeId first = list(folder, numbered("project-{}", count));
        for (NodeId project = 0; project < count; ++project) {
            idleDays_ = project;
            const NodeId inside = list(first + project, {"node_modules", "src", ".git"}, {"package.json", ".nvmrc"});
            fill(inside, nodes / count * 85 / 100, packages);
            fill(inside + 1, nodes / count * 10 / 100, sources);
            fill(inside + 2, nodes / count * 5 / 100, systemFiles);
        }
    }

    void fillEach(NodeId folder, const Names& subfolders, std::size_t nodes, const Contents& contents) {
        const NodeId first = list(folder, subfolders);
        for (NodeId offset = 0; offset < subfolders.size(); ++offset)
            fill(first + offset, nodes / subfolders.size(), contents);
    }

    /// Puts about that many nodes below the folder, a dozen or so to each folder.
    void fill(NodeId folder, std::size_t nodes, const Contents& contents) {
        const std::size_t files = nodes <= 20 ? nodes : 6;
        const std::size_t subfolders = std::min<std::size_t>(12, (nodes - files) / 14);
        const NodeId first = list(folder, numbered("module-{}", subfolders), fileNames(files, contents), contents);
        for (NodeId offset = 0; offset < subfolders; ++offset)
            fill(first + offset, (nodes - files - subfolders + offset) / subfolders, contents);
    }

    Names fileNames(std::size_t count, const Contents& contents) {
        Names names = numbered("some-file-{}", count);
        for (std::string& name : names)
            name += contents.extensions[random_() % contents.extensions.size()];
        return names;
    }

    /// Adds a folder's listing, and returns the node of the first subfolder.
    NodeId list(NodeId folder, const Names& subfolders, const Names& files = {}, const Contents& contents = sources) {
        std::vector<PendingEntry> entries;
        std::string names;
        const auto add = [&](const std::string& name, NodeFlags flags, std::int64_t bytes) {
            if (name.starts_with('.')) flags |= NodeFlags::hidden;
            const auto modified = static_cast<std::int64_t>(now_ - idleDays_ * Dates::day);
            entries.push_back({names.size(), name.size(), flags, bytes, bytes, modified});
            names += name;
        };
        std::lognormal_distribution<double> spread(0, 1.2);
        for (const std::string& name : subfolders)
            add(name, NodeFlags::directory, 0);
        for (const std::string& name : files)
            add(name, NodeFlags::none, static_cast<std::int64_t>(contents.typicalBytes * spread(random_)));
        return tree_.appendChildren(folder, entries, names);
    }

    FileTree tree_;
    std::mt19937 random_;
    Date now_ = Dates::now();
    double idleDays_ = 0;
};

} // namespace

std::shared_ptr<const FileTree> makeDeveloperDisk(std::size_t nodes, std::size_t crowd) {
    return Builder(nodes + crowd + 1000).build(nodes, crowd);
}
