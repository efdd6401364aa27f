#pragma once

#include "core/analysis/FileKind.h"
#include "core/scan/FileTree.h"

#include <array>
#include <string_view>

/// Tells the kinds of a tree's files during one pass, remembering the extensions it met so that nearly every file
/// costs a look at its last few bytes and nothing else.
class KindClassifier {
public:
    /// The text after the last "." of a name, as written. Empty for a dot-file and beyond `longest` bytes.
    static std::string_view extension(std::string_view name, std::size_t longest) {
        for (std::size_t length = 0; length <= longest && length + 1 < name.size(); ++length)
            if (name[name.size() - length - 1] == '.') return name.substr(name.size() - length);
        return {};
    }

    /// Longer extensions count as none.
    KindClassifier(const FileTree& tree, std::size_t longestExtension)
        : tree(tree), longestExtension(longestExtension) {}

    FileKind kindOf(NodeId node) {
        const std::string_view written = extension(tree.nameBytes(node), longestExtension);
        if (written.size() >= sizeof(Key)) return classify(written, node);

        // Everything the kind depends on, in one word. The leading 4 keeps keys of different lengths apart.
        Key key = 4 | (tree.isPackage(node) ? 2 : 0) | (tree.size(node) > LargeFiles::largestTypeScriptFile ? 1 : 0);
        for (char byte : written)
            key = key << 8 | static_cast<unsigned char>(byte);

        Slot& slot = slots[key * 0x9E3779B97F4A7C15 >> (64 - slotBits)];
        if (slot.key != key) slot = {key, classify(written, node)};
        return slot.kind;
    }

private:
    using Key = std::uint64_t;
    struct Slot {
        Key key = 0;
        FileKind kind = FileKind::other;
    };
    static constexpr int slotBits = 11;

    FileKind classify(std::string_view written, NodeId node) const;

    const FileTree& tree;
    std::size_t longestExtension;
    std::array<Slot, 1 << slotBits> slots{};
};
