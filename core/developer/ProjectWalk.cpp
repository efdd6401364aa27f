#include "core/developer/ProjectWalk.h"

#include "core/scan/TrashInTree.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/InstalledSoftware.h"

namespace ProjectWalk {
namespace {

constexpr std::int64_t smallestArtifact = 1'000'000;
constexpr std::int64_t smallestDump = 10'000'000;
constexpr int deepestFolder = 12;
constexpr int manifestLevels = 3;

constexpr NodeFlags passedOver = NodeFlags::package | NodeFlags::mountPoint | NodeFlags::symlink |
                                 NodeFlags::cloudOnly | NodeFlags::unreadable | NodeFlags::excluded;

constexpr std::string_view projectMarkers[] = {"package.json",
                                               "Cargo.toml",
                                               "pyproject.toml",
                                               "setup.py",
                                               "requirements.txt",
                                               "Package.swift",
                                               "pom.xml",
                                               "build.gradle",
                                               "build.gradle.kts",
                                               "settings.gradle",
                                               "settings.gradle.kts",
                                               "go.mod",
                                               "Gemfile",
                                               "composer.json",
                                               "pubspec.yaml",
                                               "mix.exs",
                                               "Podfile",
                                               "stack.yaml",
                                               "build.zig",
                                               "CMakeLists.txt"};

/// The folders outside the user's work that are known by their place: the Trash, and those of installed software.
std::vector<std::string> foreignPlaces(const FileTree& tree, const std::string& home) {
    std::vector<std::string> places{trashFolderIn(tree, home)};
    for (std::string_view name : InstalledSoftware::homeFolders())
        places.push_back(Path::append(home, name));
    return places;
}

class Walk {
public:
    Walk(const FileTree& tree, NodeId top, bool isHome) : tree_(tree), top_(top), isHome_(isHome) {}

    /// Nothing in this folder will be reported.
    void keepOutOf(NodeId folder) { closed_.insert(folder); }

    Found run(std::stop_token stop) {
        if (closed_.contains(top_)) return {};
        std::vector<Folder> stack{{top_, 0}};
        while (!stack.empty() && !stop.stop_requested()) {
            const Folder folder = stack.back();
            stack.pop_back();
            lookInto(folder, stack);
        }
        if (std::ranges::any_of(tree_.lineage(top_), [&](NodeId node) { return belongsToTool(node); }))
            found_.hits.clear();
        return std::move(found_);
    }

private:
    struct Folder {
        NodeId node;
        int depth;
    };

    void lookInto(const Folder& folder, std::vector<Folder>& stack) {
        const bool atTopOfHome = isHome_ && folder.depth == 0;
        for (NodeId child : tree_.childRange(folder.node)) {
            // Nothing in a smaller folder is large enough to be listed, which spares most of a tree the visit.
            if (tree_.size(child) < smallestArtifact || tree_.isRemoved(child)) continue;
            const std::string_view name = tree_.nameBytes(child);
            if (!tree_.isDirectory(child)) {
                if (tree_.size(child) >= smallestDump && name.ends_with(".hprof") && !closed_.contains(child))
                    found_.dumps.push_back({child, atTopOfHome});
            } else if (isPassedOver(child, atTopOfHome)) {
                continue;
            } else if (const ArtifactRule* rule = ArtifactRule::matching(tree_, child, folder.node)) {
                found_.hits.push_back({child, projectRoot(folder.node), rule});
            } else if (name != "node_modules" && folder.depth < deepestFolder) {
                stack.push_back({child, folder.depth + 1});
            }
        }
    }

    bool isPassedOver(NodeId folder, bool atTopOfHome) const {
        const std::string_view name = tree_.nameBytes(folder);
        return tree_.has(folder, passedOver) || (atTopOfHome && (name == "Library" || name.starts_with('.'))) ||
               name == ".git" || TrashFolder::isMountTrashName(name) || belongsToTool(folder);
    }

    /// Whether the folder was closed to the walk, or holds the global packages of a Python or Node.js.
    bool belongsToTool(NodeId folder) const {
        const std::string_view name = tree_.nameBytes(folder);
        const auto parent = tree_.parent(folder);
        return name == "site-packages" || name == "dist-packages" || closed_.contains(folder) ||
               (name == "node_modules" && parent && tree_.nameBytes(*parent) == "lib");
    }

    /// The nearest repository at or above `start`, else the outermost package a few levels up, else `start` itself.
    NodeId projectRoot(NodeId start) const {
        for (NodeId folder = start; folder != top_; folder = *tree_.parent(folder))
            if (tree_.child(folder, ".git")) return folder;

        NodeId project = start;
        NodeId folder = start;
        for (int level = 0; level < manifestLevels && folder != top_; ++level) {
            folder = *tree_.parent(folder);
            const auto isThere = [&](std::string_view marker) { return tree_.child(folder, marker).has_value(); };
            if (folder != top_ && std::ranges::any_of(projectMarkers, isThere)) project = folder;
        }
        return project;
    }

    const FileTree& tree_;
    const NodeId top_;
    const bool isHome_;
    std::unordered_set<NodeId> closed_;
    Found found_;
};

} // namespace

Found run(const FileTree& tree, const std::string& home, const MarkerFiles& markers,
          const std::unordered_set<NodeId>& claimed, std::stop_token stop) {
    const auto homeNode = tree.node(home);
    if (!homeNode && (tree.rootPath == "/" || TrashFolder::holding(tree.rootPath, home))) return {};
    const NodeId top = homeNode.value_or(FileTree::root);

    Walk walk(tree, top, homeNode.has_value());
    for (const std::string& place : foreignPlaces(tree, home)) {
        if (Path::isAtOrInside(tree.rootPath, place)) return {};
        if (const auto node = tree.node(place)) walk.keepOutOf(*node);
    }
    for (NodeId node : claimed)
        walk.keepOutOf(node);
    for (NodeId node : markers.named(MarkerFiles::condaMetadata))
        if (tree.isDirectory(node)) walk.keepOutOf(*tree.parent(node));
    for (std::string_view name : InstalledSoftware::markerFiles())
        for (NodeId node : markers.named(name))
            // A stray file does not turn the home, or what lies above it, into an app.
            if (const NodeId app = *tree.parent(node); !homeNode || tree.isAncestor(top, app)) walk.keepOutOf(app);
    return walk.run(stop);
}

} // namespace ProjectWalk
