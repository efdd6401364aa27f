#pragma once

#include "core/scan/NodeArray.h"
#include "platform/base/WideProduct.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

/// A long array of plain numbers that copies share in chunks of a fixed size, each copied only when a copy changes
/// it. So a copy costs a bit for each chunk and a slot for each chunk it changed, and marking ten thousand nodes of a
/// copy costs the chunks they fall in rather than the whole column. A read costs a test of a bit more than a plain
/// array's.
///
/// The values begin in one block, which a builder fills from several threads through `data`. A changed chunk that
/// others still read moves out into a chunk of its own, which counts the columns that hold it and knows its number;
/// the column finds it in a small table of its own. The column cuts its own chunks from pools of a few hundred, so that
/// each costs its values and one word beside them; a pool goes with the last chunk cut from it, and once no column
/// cuts from it any more.
template <class Element>
class ChunkedColumn {
    static_assert(std::is_trivially_copyable_v<Element>);

public:
    static constexpr std::size_t chunkBits = 2;
    static constexpr std::size_t chunkSize = std::size_t{1} << chunkBits;

    ChunkedColumn() : block_(std::make_shared<NodeArray<Element>>()) {}
    ChunkedColumn(const ChunkedColumn& other)
        : block_(other.block_), values_(other.values_), size_(other.size_), moved_(other.moved_), slots_(other.slots_),
          ownChunks_(other.ownChunks_) {
        for (Element* chunk : slots_)
            if (chunk) headerOf(chunk).word.fetch_add(1, std::memory_order_relaxed);
    }
    ChunkedColumn(ChunkedColumn&& other) noexcept
        : block_(std::move(other.block_)), values_(std::exchange(other.values_, nullptr)),
          size_(std::exchange(other.size_, 0)), moved_(std::exchange(other.moved_, {})),
          slots_(std::exchange(other.slots_, {})), ownChunks_(std::exchange(other.ownChunks_, 0)),
          filling_(std::exchange(other.filling_, nullptr)), cut_(std::exchange(other.cut_, 0)) {}
    ChunkedColumn& operator=(ChunkedColumn other) noexcept {
        swap(other);
        return *this;
    }
    ~ChunkedColumn() {
        releaseOwnChunks();
        stopFilling();
    }

    std::size_t size() const { return size_; }

    Element operator[](std::size_t index) const {
        const std::size_t chunk = index >> chunkBits;
        if (ownChunks_ != 0 && isMoved(chunk)) [[unlikely]]
            return ownChunk(chunk)[index & (chunkSize - 1)];
        return values_[index];
    }

    /// The value to change, in a chunk that this column alone holds.
    Element& edit(std::size_t index) {
        const std::size_t chunk = index >> chunkBits;
        if (!isWritable(chunk)) detach(chunk);
        return chunkAt(chunk)[index & (chunkSize - 1)];
    }

    /// Whether both columns read the value from the same memory.
    bool sharesChunkWith(const ChunkedColumn& other, std::size_t index) const {
        return chunkAt(index >> chunkBits) == other.chunkAt(index >> chunkBits);
    }

    // Building

    /// All the values as one block that this column alone holds, gathered first if need be. Only `resize` and
    /// `reserve` move it, so any number of threads may fill it between those.
    Element* data() {
        if (!isSoleHolder()) gather();
        return block_->data();
    }

    /// Room for this many values without moving the block.
    std::size_t capacity() const { return isSoleHolder() ? block_->capacity() : size_; }

    void reserve(std::size_t count) {
        data();
        block_->reserve(count);
        moved_.reserve(wordsFor(chunksFor(count)));
        values_ = block_->data();
    }

    /// New values are left unset, as in a `NodeArray`.
    void resize(std::size_t count) {
        data();
        block_->resize(count);
        moved_.resize(wordsFor(chunksFor(count)));
        size_ = count;
        values_ = block_->data();
    }

    /// Once the values are filled: see `preferLargePages` for a `NodeArray`.
    void preferLargePages() {
        if (block_) ::preferLargePages(*block_);
    }

    void push_back(Element value) {
        resize(size_ + 1);
        block_->data()[size_ - 1] = value;
    }

    void swap(ChunkedColumn& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(values_, other.values_);
        std::swap(size_, other.size_);
        std::swap(moved_, other.moved_);
        std::swap(slots_, other.slots_);
        std::swap(ownChunks_, other.ownChunks_);
        std::swap(filling_, other.filling_);
        std::swap(cut_, other.cut_);
    }

private:
    /// One word before a chunk's values: the columns that hold it in the low bits, its place in its pool, and its
    /// number in the high half. No tree has millions of copies alive at once.
    struct Header {
        static constexpr unsigned placeShift = 24;
        static constexpr unsigned chunkShift = 32;
        static constexpr std::uint64_t holderMask = (std::uint64_t{1} << placeShift) - 1;

        std::atomic<std::uint64_t> word;

        std::uint32_t holders(std::memory_order order) const {
            return static_cast<std::uint32_t>(word.load(order) & holderMask);
        }
        std::size_t place() const { return (word.load(std::memory_order_relaxed) >> placeShift) & 0xFF; }
        std::size_t chunk() const { return word.load(std::memory_order_relaxed) >> chunkShift; }
    };
    static constexpr std::size_t headerBytes = std::max(sizeof(Header), alignof(Element));
    static constexpr std::size_t chunkBytes = headerBytes + chunkSize * sizeof(Element);

    /// What a pool begins with: the chunks cut from it that are alive, and one more while a column cuts from it.
    struct Pool {
        std::atomic<std::uint32_t> holders{1};
    };
    static constexpr std::size_t poolChunks = 256;
    static_assert(poolChunks <= 256, "a chunk's place in its pool takes a byte of its header");
    static constexpr std::size_t poolHeaderBytes = std::max(sizeof(Pool), alignof(Header));

    static constexpr std::size_t chunksFor(std::size_t count) { return (count + chunkSize - 1) >> chunkBits; }
    static constexpr std::size_t wordsFor(std::size_t chunks) { return (chunks + 63) / 64; }

    Element* makeChunk(std::size_t number) {
        if (!filling_ || cut_ == poolChunks) {
            stopFilling();
            filling_ = new (::operator new(poolHeaderBytes + poolChunks * chunkBytes)) Pool;
        }
        filling_->holders.fetch_add(1, std::memory_order_relaxed);
        char* memory = reinterpret_cast<char*>(filling_) + poolHeaderBytes + cut_ * chunkBytes;
        new (memory)
            Header{(std::uint64_t{number} << Header::chunkShift) | (std::uint64_t{cut_} << Header::placeShift) | 1};
        ++cut_;
        return reinterpret_cast<Element*>(memory + headerBytes);
    }

    static Header& headerOf(Element* chunk) {
        return *std::launder(reinterpret_cast<Header*>(reinterpret_cast<char*>(chunk) - headerBytes));
    }

    static void release(Element* chunk) {
        Header& header = headerOf(chunk);
        if ((header.word.fetch_sub(1, std::memory_order_acq_rel) & Header::holderMask) != 1) return;
        char* pool = reinterpret_cast<char*>(chunk) - headerBytes - header.place() * chunkBytes - poolHeaderBytes;
        header.~Header();
        release(std::launder(reinterpret_cast<Pool*>(pool)));
    }

    static void release(Pool* pool) {
        if (pool->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        pool->~Pool();
        ::operator delete(pool);
    }

    /// Cuts no more chunks from the pool it cuts them from now.
    void stopFilling() {
        if (filling_) release(std::exchange(filling_, nullptr));
        cut_ = 0;
    }

    bool isMoved(std::size_t chunk) const { return (moved_[chunk / 64] >> (chunk % 64)) & 1; }

    /// Where the values of a chunk that moved out of the block are; it must have moved.
    Element* ownChunk(std::size_t chunk) const { return slots_[slotOf(chunk)]; }

    Element* chunkAt(std::size_t chunk) const {
        return isMoved(chunk) ? ownChunk(chunk) : const_cast<Element*>(values_) + chunk * chunkSize;
    }

    /// The slot that holds the chunk, or else the empty one where it would go. The hash's high bits pick the slot
    /// out of however many there are.
    std::size_t slotOf(std::size_t chunk) const {
        const std::uint64_t hash = chunk * 0x9E3779B97F4A7C15ULL;
        std::size_t slot = static_cast<std::size_t>(WideProduct::high(hash, slots_.size()));
        for (;; slot = slot + 1 == slots_.size() ? 0 : slot + 1)
            if (!slots_[slot] || headerOf(slots_[slot]).chunk() == chunk) return slot;
    }

    bool isSoleHolder() const {
        if (ownChunks_ != 0 || block_.use_count() != 1) return false;
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }

    bool isWritable(std::size_t chunk) const {
        if (isMoved(chunk)) return headerOf(ownChunk(chunk)).holders(std::memory_order_acquire) == 1;
        if (block_.use_count() != 1) return false;
        // Whatever the last other holder read of the block comes before this column's writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }

    std::size_t valuesIn(std::size_t chunk) const { return std::min(chunkSize, size_ - chunk * chunkSize); }

    void detach(std::size_t chunk) {
        Element* copy = makeChunk(chunk);
        std::copy_n(chunkAt(chunk), valuesIn(chunk), copy);
        if (isMoved(chunk)) {
            Element*& slot = slots_[slotOf(chunk)];
            release(slot);
            slot = copy;
            return;
        }
        // At most four fifths of the slots are taken, so that a search ends soon.
        if (5 * (ownChunks_ + 1) > 4 * slots_.size()) growSlots();
        slots_[slotOf(chunk)] = copy;
        ++ownChunks_;
        moved_[chunk / 64] |= std::uint64_t{1} << (chunk % 64);
    }

    void growSlots() {
        const std::vector<Element*> old =
            std::exchange(slots_, std::vector<Element*>(std::max<std::size_t>(16, slots_.size() + slots_.size() / 2)));
        for (Element* chunk : old)
            if (chunk) slots_[slotOf(headerOf(chunk).chunk())] = chunk;
    }

    void releaseOwnChunks() {
        for (Element* chunk : slots_)
            if (chunk) release(chunk);
    }

    /// Copies every value into a new block that this column alone holds, and lets go of the chunks.
    void gather() {
        auto block = std::make_shared<NodeArray<Element>>();
        block->reserve(std::max(size_, block_ ? block_->capacity() : 0));
        block->resize(size_);
        for (std::size_t chunk = 0; chunk < chunksFor(size_); ++chunk)
            std::copy_n(chunkAt(chunk), valuesIn(chunk), block->data() + chunk * chunkSize);
        releaseOwnChunks();
        stopFilling();
        slots_.clear();
        ownChunks_ = 0;
        std::ranges::fill(moved_, 0);
        block_ = std::move(block);
        values_ = block_->data();
        preferLargePages();
    }

    std::shared_ptr<NodeArray<Element>> block_;
    const Element* values_ = nullptr; ///< The block's, read without going through its pointer.
    std::size_t size_ = 0;
    std::vector<std::uint64_t> moved_; ///< A bit for each chunk, set for those that have a chunk of their own.
    std::vector<Element*> slots_;      ///< The chunks of their own, by their numbers; a fifth or more empty, or none.
    std::size_t ownChunks_ = 0;
    Pool* filling_ = nullptr; ///< The pool that this column cuts its next chunk from, which no copy shares.
    std::size_t cut_ = 0;     ///< How many chunks it has cut from it.
};
