#pragma once

#include "core/analysis/FileKind.h"
#include "core/scan/FileTree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

    /// Extensions of more than `longestExtension` bytes, which is at least 8, count as none.
    KindClassifier(const FileTree& tree, std::size_t longestExtension)
        : tree_(tree), longestExtension_(longestExtension) {}

    FileKind kindOf(NodeId node) {
        const std::string_view name = tree_.nameBytes(node);
        const std::size_t length = shortExtensionLength(name);
        if (length == sizeof(Word)) return classify(node);

        // Everything the kind depends on, in one word: the extension's bytes, and above them what else counts.
        const Word traits =
            4 | (tree_.isPackage(node) ? 2 : 0) | (tree_.size(node) > LargeFiles::largestTypeScriptFile ? 1 : 0);
        const Word key = traits << 8 * length | (lastBytes(name) & ((Word{1} << 8 * length) - 1));
        Slot& slot = slots[key * 0x9E3779B97F4A7C15 >> (64 - slotBits)];
        if (slot.key != key) slot = {key, classify(node)};
        return slot.kind;
    }

private:
    using Word = std::uint64_t;
    struct Slot {
        Word key = 0;
        FileKind kind = FileKind::other;
    };
    static constexpr int slotBits = 11;

    /// Up to eight bytes from the end of a name, never its first; the last one lies lowest.
    static Word lastBytes(std::string_view name) {
        Word word = 0;
        if (name.size() > sizeof word) {
            std::memcpy(&word, name.data() + name.size() - sizeof word, sizeof word);
            return std::endian::native == std::endian::little ? std::byteswap(word) : word;
        }
        for (std::size_t at = 1; at < name.size(); ++at)
            word = word << 8 | static_cast<unsigned char>(name[at]);
        return word;
    }

    /// The length of the extension, or the size of a word when it doesn't fit one.
    std::size_t shortExtensionLength(std::string_view name) const {
        // Tests all eight bytes for a dot at once: a loop's unforeseeable end would cost more than all the rest.
        constexpr Word ones = 0x0101010101010101;
        const Word differences = lastBytes(name) ^ ones * '.';
        const Word dots = (differences - ones) & ~differences & ones * 0x80;
        return dots ? std::countr_zero(dots) / 8 : std::min(extension(name, longestExtension_).size(), sizeof(Word));
    }

    FileKind classify(NodeId node) const;

    const FileTree& tree_;
    std::size_t longestExtension_;
    std::array<Slot, 1 << slotBits> slots{};
};
