#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

// Whether AddressSanitizer watches this build (GCC says so one way, Clang another).
#if defined(__SANITIZE_ADDRESS__)
#define VORLA_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLA_POOL_SANITIZED 1
#endif
#endif
#ifndef VORLA_POOL_SANITIZED
#define VORLA_POOL_SANITIZED 0
#endif

namespace Core {

// Memory for the many small objects a file's reader makes: blocks are cut one after another
// from chunks of 64 KiB, so making an object costs a few instructions instead of a trip through
// malloc, and freeing one costs one count.
//
// A chunk is given back as soon as the pool has moved on from it (or is gone) and every block cut
// from it has been released: the memory of a file's objects is freed when they are, even those
// that outlive the pool, and a pool whose objects are all dropped (a store cleared after a save)
// keeps only the chunk it is filling. The space of a single released block is not reused until
// its whole chunk goes. A few chunks given back are kept for the next chunk any pool needs (the
// glyphs of page after page take and give back chunks by the thousand); the others go back to
// the C allocator.
//
// Allocate is for one thread at a time (the reader that owns the pool); Release may be called
// on any thread. Under AddressSanitizer a released block is poisoned, so a use after free is
// still reported.
class ObjectPool {
public:
    // The largest block Allocate serves; larger requests belong on the ordinary heap.
    static constexpr size_t kLargest = 2048;

    ObjectPool() = default;
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A block of the size (at most kLargest), aligned to kAlignment; std::bad_alloc when no
    // chunk can be had.
    void* Allocate(size_t size) {
#if !VORLA_POOL_SANITIZED
        // The common case inline: the block fits the current chunk.
        const size_t bytes = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (size - 1 < kLargest && static_cast<size_t>(end_ - next_) >= bytes) {
            std::byte* block = next_;
            next_ += bytes;
            ++cut_;
            return block;
        }
#endif
        return AllocateAny(size);
    }
    // The block, from Allocate of any pool, is no longer used.
    static void Release(void* block) noexcept;

    // Chunks that are still held (by this pool or by live blocks of it), for tests.
    static size_t CountLiveChunks() noexcept;
    // Chunks given back and kept for reuse, for tests.
    static size_t CountSpareChunks() noexcept;
    // The chunks kept for reuse go back to the C allocator: for the end of a long read (a
    // search through a document), after which they would stay resident unused.
    static void ReleaseSpareChunks() noexcept;

    // The objects of a file hold pointers and 8-byte numbers at most: a finer alignment than
    // malloc's saves a tenth of their memory.
    static constexpr size_t kAlignment = alignof(void*);

private:
    struct Chunk;

    // Any block: a new chunk when the current one has no room, and the sanitizer's bookkeeping.
    void* AllocateAny(size_t size);
    void LeaveChunk() noexcept;

    Chunk* chunk_ = nullptr;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    // Blocks cut from the current chunk.
    int64_t cut_ = 0;
};

// A standard allocator over a pool, for the control blocks of shared pointers to a file's
// objects: the blocks it hands out are released to their chunk, so a copy of the allocator kept
// in a control block never touches the pool itself after allocating and may outlive it.
template <class T>
class ObjectPoolAllocator {
public:
    using value_type = T;

    explicit ObjectPoolAllocator(ObjectPool& pool) noexcept : pool_(&pool) {}
    template <class U>
    ObjectPoolAllocator(const ObjectPoolAllocator<U>& other) noexcept : pool_(other.pool_) {}

    T* allocate(size_t count) {
        static_assert(alignof(T) <= ObjectPool::kAlignment);
        if (count > ObjectPool::kLargest / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(pool_->Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, size_t /*count*/) noexcept { ObjectPool::Release(block); }

    template <class U>
    bool operator==(const ObjectPoolAllocator<U>& other) const noexcept {
        return pool_ == other.pool_;
    }

private:
    template <class U>
    friend class ObjectPoolAllocator;

    ObjectPool* pool_;
};

}  // namespace Core
