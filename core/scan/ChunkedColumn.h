#pragma once

#include "core/scan/NodeArray.h"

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
/// it. So a copy costs a pointer for each chunk, and marking ten thousand nodes of a copy costs the chunks they fall
/// in rather than the whole column. A read costs one step more than a plain array's.
///
/// The values begin in one block, which a builder fills from several threads through `data`. A changed chunk that
/// others still read moves out into a chunk of its own, which counts the columns that hold it.
template <class Element>
class ChunkedColumn {
    static_assert(std::is_trivially_copyable_v<Element>);

public:
    static constexpr std::size_t chunkBits = 5;
    static constexpr std::size_t chunkSize = std::size_t{1} << chunkBits;

    ChunkedColumn() : block_(std::make_shared<NodeArray<Element>>()) {}
    ChunkedColumn(const ChunkedColumn& other)
        : block_(other.block_), chunks_(other.chunks_), size_(other.size_), ownChunks_(other.ownChunks_) {
        for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
            if (!isInBlock(chunk)) holdersOf(chunks_[chunk]).fetch_add(1, std::memory_order_relaxed);
    }
    ChunkedColumn(ChunkedColumn&& other) noexcept
        : block_(std::move(other.block_)), chunks_(std::exchange(other.chunks_, {})),
          size_(std::exchange(other.size_, 0)), ownChunks_(std::exchange(other.ownChunks_, 0)) {}
    ChunkedColumn& operator=(ChunkedColumn other) noexcept {
        swap(other);
        return *this;
    }
    ~ChunkedColumn() {
        for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
            if (!isInBlock(chunk)) release(chunks_[chunk]);
    }

    std::size_t size() const { return size_; }

    Element operator[](std::size_t index) const { return chunks_[index >> chunkBits][index & (chunkSize - 1)]; }

    /// The value to change, in a chunk that this column alone holds.
    Element& edit(std::size_t index) {
        const std::size_t chunk = index >> chunkBits;
        if (!isWritable(chunk)) detach(chunk);
        return chunks_[chunk][index & (chunkSize - 1)];
    }

    /// Whether both columns read the value from the same memory.
    bool sharesChunkWith(const ChunkedColumn& other, std::size_t index) const {
        return chunks_[index >> chunkBits] == other.chunks_[index >> chunkBits];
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
        const Element* before = block_->data();
        block_->reserve(count);
        chunks_.reserve((count + chunkSize - 1) >> chunkBits);
        if (block_->data() != before) pointIntoBlock(0);
    }

    /// New values are left unset, as in a `NodeArray`.
    void resize(std::size_t count) {
        data();
        const Element* before = block_->data();
        block_->resize(count);
        const std::size_t kept = block_->data() == before ? chunks_.size() : 0;
        chunks_.resize((count + chunkSize - 1) >> chunkBits);
        size_ = count;
        pointIntoBlock(kept);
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
        std::swap(chunks_, other.chunks_);
        std::swap(size_, other.size_);
        std::swap(ownChunks_, other.ownChunks_);
    }

private:
    using Holders = std::atomic<std::uint32_t>;
    static constexpr std::size_t headerBytes = std::max(sizeof(Holders), alignof(Element));

    static Element* makeChunk() {
        char* memory = static_cast<char*>(::operator new(headerBytes + chunkSize * sizeof(Element)));
        new (memory) Holders(1);
        return reinterpret_cast<Element*>(memory + headerBytes);
    }

    static Holders& holdersOf(Element* chunk) {
        return *std::launder(reinterpret_cast<Holders*>(reinterpret_cast<char*>(chunk) - headerBytes));
    }

    static void release(Element* chunk) {
        if (holdersOf(chunk).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        holdersOf(chunk).~Holders();
        ::operator delete(reinterpret_cast<char*>(chunk) - headerBytes);
    }

    bool isInBlock(std::size_t chunk) const { return block_ && chunks_[chunk] == block_->data() + chunk * chunkSize; }
    bool isSoleHolder() const {
        if (ownChunks_ != 0 || block_.use_count() != 1) return false;
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }

    bool isWritable(std::size_t chunk) const {
        if (!isInBlock(chunk)) return holdersOf(chunks_[chunk]).load(std::memory_order_acquire) == 1;
        if (block_.use_count() != 1) return false;
        // Whatever the last other holder read of the block comes before this column's writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }

    std::size_t valuesIn(std::size_t chunk) const { return std::min(chunkSize, size_ - chunk * chunkSize); }

    void detach(std::size_t chunk) {
        Element* copy = makeChunk();
        std::copy_n(chunks_[chunk], valuesIn(chunk), copy);
        if (isInBlock(chunk)) {
            ++ownChunks_;
        } else {
            release(chunks_[chunk]);
        }
        chunks_[chunk] = copy;
    }

    /// Copies every value into a new block that this column alone holds, and lets go of the chunks.
    void gather() {
        auto block = std::make_shared<NodeArray<Element>>();
        block->reserve(std::max(size_, block_ ? block_->capacity() : 0));
        block->resize(size_);
        for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
            std::copy_n(chunks_[chunk], valuesIn(chunk), block->data() + chunk * chunkSize);
            if (!isInBlock(chunk)) release(chunks_[chunk]);
        }
        block_ = std::move(block);
        ownChunks_ = 0;
        pointIntoBlock(0);
        preferLargePages();
    }

    void pointIntoBlock(std::size_t from) {
        for (std::size_t chunk = from; chunk < chunks_.size(); ++chunk)
            chunks_[chunk] = block_->data() + chunk * chunkSize;
    }

    std::shared_ptr<NodeArray<Element>> block_;
    std::vector<Element*> chunks_; ///< Where each chunk's values are: in the block, or in a chunk of its own.
    std::size_t size_ = 0;
    std::size_t ownChunks_ = 0; ///< Those not in the block.
};
