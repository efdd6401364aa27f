#include "core/python/TreeFiles.h"

#include "core/findings/DemoData.h"
#include "core/scan/SmallFile.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace PythonRecords {

std::optional<std::string> contents(NodeId file, const FileTree& tree, std::size_t limit, const std::string& home) {
    if (tree.has(file, NodeFlags::directory | NodeFlags::cloudOnly)) return std::nullopt;
    if (tree.isDemo) return DemoData::fileContents(tree.nameBytes(file));

    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    auto text = SmallFile::read(tree.path(file), limit, home);
    if (text && text->starts_with(byteOrderMark)) text->erase(0, byteOrderMark.size());
    return text;
}

std::optional<std::string> projectFileContents(NodeId file, const FileTree& tree, const std::string& home,
                                               Budget& budget) {
    if (budget.isSpent()) return std::nullopt;
    auto text = contents(file, tree, projectFileLimit, home);
    if (text && !budget.spend(text->size())) return std::nullopt;
    return text;
}

std::optional<NodeId> childFile(NodeId folder, std::string_view name, const FileTree& tree) {
    const auto child = tree.child(folder, name);
    return child && !tree.isDirectory(*child) ? child : std::nullopt;
}

std::optional<NodeId> childFolder(NodeId folder, std::string_view name, const FileTree& tree) {
    const auto child = tree.child(folder, name);
    return child && tree.isDirectory(*child) ? child : std::nullopt;
}

std::vector<NodeId> otherRequirementFiles(NodeId folder, const FileTree& tree) {
    const auto main = tree.child(folder, "requirements.txt");
    std::vector<NodeId> files = tree.children(folder);
    std::erase_if(files, [&](NodeId child) {
        if (child == main || tree.isDirectory(child)) return true;
        const std::string name = Unicode::lowercased(tree.nameBytes(child));
        return !name.contains("requirements") || !name.ends_with(".txt");
    });
    std::ranges::sort(files, {}, [&](NodeId file) { return tree.nameBytes(file); });
    return files;
}

} // namespace PythonRecords
