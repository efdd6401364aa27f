#include "core/analysis/LargeFiles.h"

#include "core/analysis/KindClassifier.h"
#include "core/analysis/YourFiles.h"
#include "core/cleanup/LinkedData.h"
#include "core/text/Format.h"
#include "platform/base/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::string_view title(LargeFileQuery::Scope scope) {
    return scope == LargeFileQuery::Scope::home ? "Your files" : "Whole disk";
}

std::optional<LargeFileQuery::Scope> scopeFromText(std::string_view title) {
    for (LargeFileQuery::Scope scope : LargeFileQuery::allScopes)
        if (::title(scope) == title) return scope;
    return std::nullopt;
}

Finding LargeItem::finding() const {
    return Finding::make(
        {.id = "large:" + path,
         .title = name,
         .subtitle = Format::path(Path::parent(path)),
         .paths = {path},
         .bytes = bytes,
         .date = modified,
         .note = verdict.message() ? verdict.message() : LinkedData::otherNamesNote(otherNames),
         .explanation = std::string("A large ") + (isPackage ? "item" : "file") + " you chose to remove.",
         .iconPath = path,
         .allowsSelection = !verdict.isBlocked()});
}

namespace LargeFiles {
namespace {

struct Match {
    std::int64_t bytes;
    NodeId node;
    FileKind kind;
};

/// The latest modification time that the query lets through; none without an age filter.
std::optional<std::int64_t> cutOff(const LargeFileQuery& query, Date now) {
    if (query.unchangedForDays < 1) return std::nullopt;
    return static_cast<std::int64_t>(std::floor(now)) - std::int64_t{query.unchangedForDays} * 86'400;
}

/// A file whose time is unknown may be as old as any.
bool isOldEnough(const FileTree& tree, NodeId node, std::optional<std::int64_t> latest) {
    if (!latest) return true;
    const auto modified = tree.modified(node);
    return !modified || *modified <= *latest;
}

bool isListable(const FileTree& tree, NodeId node) {
    return !tree.has(node, NodeFlags::symlink | NodeFlags::hardLinkDuplicate) &&
           !(tree.isPackage(node) && tree.nameBytes(node).ends_with(".app"));
}

std::vector<Match> matches(const FileTree& tree, const LargeFileQuery& query, Date now, const std::string& home) {
    const YourFiles yourFiles(tree, home);
    const bool onlyYours = query.scope == LargeFileQuery::Scope::home;
    const std::optional<std::int64_t> latest = cutOff(query, now);
    KindClassifier classifier(tree, std::string_view::npos);

    std::vector<Match> found;
    tree.walk(onlyYours ? yourFiles.start : FileTree::root, [&](NodeId node) {
        if (tree.size(node) < query.minimumBytes) return false;
        if (tree.isDirectory(node) && onlyYours && yourFiles.isAppData(tree, node)) return false;
        if (tree.isDirectory(node) && !tree.isPackage(node)) return true;
        if (isOldEnough(tree, node, latest) && isListable(tree, node)) {
            const FileKind kind = classifier.kindOf(node);
            if (query.kind == FileKind::all || query.kind == kind) found.push_back({tree.size(node), node, kind});
        }
        return false;
    });
    return found;
}

} // namespace

std::vector<LargeItem> find(const FileTree& tree, const LargeFileQuery& query, Date now, const std::string& home,
                            const std::function<bool(NodeId)>& accepts) {
    std::vector<Match> found = matches(tree, query, now, home);
    if (accepts) std::erase_if(found, [&](const Match& match) { return !accepts(match.node); });
    const std::span largest = std::span(found).first(std::min(query.limit, found.size()));
    std::ranges::partial_sort(found, found.begin() + std::ssize(largest),
                              [&](const Match& a, const Match& b) { return tree.sizePrecedes(a.node, b.node); });

    std::vector<LargeItem> items;
    items.reserve(largest.size());
    for (const Match& match : largest) {
        const std::string path = tree.path(match.node);
        items.push_back({.node = match.node,
                         .name = tree.name(match.node),
                         .path = path,
                         .bytes = match.bytes,
                         .modified = tree.modificationDate(match.node),
                         .kind = match.kind,
                         .isPackage = tree.isPackage(match.node),
                         .verdict = Safety::verdict(path, home),
                         .otherNames = LinkedData::otherNames(tree, match.node)});
    }
    return items;
}

} // namespace LargeFiles
