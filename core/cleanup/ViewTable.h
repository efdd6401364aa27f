#pragma once

#include "platform/base/WideProduct.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

/// A hashed map from views into texts that outlive it. Its entries lie side by side, so that a walk through them or a
/// copy of the whole follows no links, and each is found through a table of slots that holds a part of its hash, so
/// that most look-ups of a missing key touch no entry. One who asks about a key more than once may hash it once.
/// Adding an entry puts it last; taking one out moves the last into its place. Either may move entries, so an
/// iterator or reference holds only until the next change, but the one that `erase` returns.
template <class Mapped>
class ViewTable {
public:
    using key_type = std::string_view;
    using mapped_type = Mapped;
    using value_type = std::pair<std::string_view, Mapped>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    /// What the look-ups that take a hash expect for the key. Sixteen bytes at a time, each pair mixed by one wide
    /// product: keys are paths and ids of some fifty bytes, and a question often hashes two of them.
    static std::size_t hashOf(std::string_view key) {
        constexpr std::uint64_t odd = 0x9e3779b97f4a7c15, other = 0xe7037ed1a0b428db;
        const char* at = key.data();
        const std::size_t size = key.size();
        std::uint64_t seed = odd ^ size;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        if (size > 16) {
            std::size_t left = size;
            for (; left > 16; left -= 16, at += 16)
                seed = mix(word(at) ^ other, word(at + 8) ^ seed);
            // The last sixteen bytes, some of which may have been mixed already.
            first = word(at + left - 16);
            second = word(at + left - 8);
        } else if (size >= 8) {
            first = word(at);
            second = word(at + size - 8);
        } else if (size >= 4) {
            first = half(at);
            second = half(at + size - 4);
        } else if (size > 0) {
            first = std::uint64_t(static_cast<unsigned char>(at[0])) << 16 |
                    std::uint64_t(static_cast<unsigned char>(at[size / 2])) << 8 |
                    static_cast<unsigned char>(at[size - 1]);
        }
        return mix(other ^ size, mix(first ^ other, second ^ seed));
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    iterator find(std::string_view key) { return find(key, hashOf(key)); }
    const_iterator find(std::string_view key) const { return find(key, hashOf(key)); }
    iterator find(std::string_view key, std::size_t hash) { return begin() + indexOf(key, hash); }
    const_iterator find(std::string_view key, std::size_t hash) const { return begin() + indexOf(key, hash); }
    bool contains(std::string_view key) const { return find(key) != end(); }
    const Mapped& at(std::string_view key) const {
        const const_iterator entry = find(key);
        if (entry == end()) throw std::out_of_range("no such key");
        return entry->second;
    }

    /// The entry of the key, made last with a value of its own if there was none, and whether it was made.
    std::pair<iterator, bool> tryEmplace(std::string_view key) { return tryEmplace(key, hashOf(key)); }
    std::pair<iterator, bool> tryEmplace(std::string_view key, std::size_t hash) {
        makeSlots(size() + 1);
        const auto [slot, found] = probe(key, hash);
        if (found) return {begin() + (slots_[slot].entry - 1), false};
        slots_[slot] = {static_cast<std::uint32_t>(size() + 1), static_cast<std::uint32_t>(hash)};
        entries_.emplace_back(key, Mapped());
        hashes_.push_back(static_cast<std::uint32_t>(hash));
        return {std::prev(end()), true};
    }

    /// Takes the entry out, moving the last one into its place, and returns where that one now lies.
    iterator erase(const_iterator entry) {
        const auto index = static_cast<std::size_t>(entry - entries_.cbegin());
        const std::size_t last = size() - 1;
        std::size_t hole = slotOf(index);
        if (index != last) {
            slots_[slotOf(last)].entry = static_cast<std::uint32_t>(index + 1);
            entries_[index] = std::move(entries_[last]);
            hashes_[index] = hashes_[last];
        }
        entries_.pop_back();
        hashes_.pop_back();
        // Later slots of the same run move back into the hole, unless their key's own slot lies after it.
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t next = (hole + 1) & mask; slots_[next].entry != 0; next = (next + 1) & mask) {
            const std::size_t home = slots_[next].hash & mask;
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = {};
        return begin() + static_cast<std::ptrdiff_t>(index);
    }

    /// The hash of the entry's key, as far as the table keeps it: enough for the look-ups that take a hash.
    std::size_t hashAt(const_iterator entry) const {
        return hashes_[static_cast<std::size_t>(entry - entries_.cbegin())];
    }

    /// Room for that many entries without growing again. It never shrinks, and grows at least twofold, so that many
    /// asks for a little more room cost no more than growing one entry at a time.
    void reserve(std::size_t count) {
        if (count > entries_.capacity()) {
            entries_.reserve(std::max(count, 2 * entries_.capacity()));
            hashes_.reserve(entries_.capacity());
        }
        makeSlots(count);
    }

    void clear() {
        entries_.clear();
        hashes_.clear();
        slots_.assign(slots_.size(), Slot{});
    }

private:
    /// At most half the slots are taken, which keeps runs short; growing doubles them.
    void makeSlots(std::size_t count) {
        if (2 * count <= slots_.size()) return;
        slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * count, 16)), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t index = 0; index < hashes_.size(); ++index) {
            std::size_t slot = hashes_[index] & mask;
            while (slots_[slot].entry != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = {static_cast<std::uint32_t>(index + 1), hashes_[index]};
        }
    }

    static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
        const WideProduct::Halves product = WideProduct::of(a, b);
        return product.low ^ product.high;
    }
    static std::uint64_t word(const char* at) {
        std::uint64_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    static std::uint64_t half(const char* at) {
        std::uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    /// The entry's number from 1, or 0 for an empty slot, beside the low half of its key's hash.
    struct Slot {
        std::uint32_t entry = 0;
        std::uint32_t hash = 0;
    };

    /// The slot that holds the key, or else the empty one where it would go.
    std::pair<std::size_t, bool> probe(std::string_view key, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        const auto part = static_cast<std::uint32_t>(hash);
        for (std::size_t slot = part & mask;; slot = (slot + 1) & mask) {
            const Slot& at = slots_[slot];
            if (at.entry == 0) return {slot, false};
            if (at.hash == part && entries_[at.entry - 1].first == key) return {slot, true};
        }
    }

    std::size_t indexOf(std::string_view key, std::size_t hash) const {
        if (slots_.empty()) return size();
        const auto [slot, found] = probe(key, hash);
        return found ? slots_[slot].entry - 1 : size();
    }

    std::size_t slotOf(std::size_t index) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hashes_[index] & mask;
        while (slots_[slot].entry != index + 1)
            slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<value_type> entries_;
    std::vector<std::uint32_t> hashes_;
    std::vector<Slot> slots_;
};
