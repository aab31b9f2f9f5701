#include "engine/base/runtime/object_pool.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#if VORLA_POOL_SANITIZED
#include <sanitizer/asan_interface.h>
#define VORLA_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VORLA_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VORLA_POOL_POISON(address, size) ((void)(address), (void)(size))
#define VORLA_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Core {

namespace {

// Chunks are aligned to their size, so a block finds its chunk from its own address.
constexpr size_t kChunkBytes = size_t{64} << 10;
constexpr size_t kAlignment = ObjectPool::kAlignment;
// While the pool cuts blocks from a chunk, the chunk's count carries this hold less the blocks
// already released; leaving the chunk gives back the hold less the blocks cut. No atomic
// operation is needed to cut a block.
constexpr int64_t kHold = int64_t{1} << 40;

std::atomic<size_t> liveChunks{0};

#if VORLA_POOL_SANITIZED
// Under the sanitizer each block carries its size before it, so that its release poisons it.
constexpr size_t kPrefix = kAlignment;
#else
constexpr size_t kPrefix = 0;
#endif

}  // namespace

struct ObjectPool::Chunk {
    std::atomic<int64_t> live;
};

namespace {

// The chunk's count takes the first aligned place; blocks follow it.
constexpr size_t kFirstBlock = kAlignment;

// Chunks given back, kept for the next pool that needs one. Taking every chunk fresh from the C
// allocator costs more than the trip: an aligned request is cut from a free stretch of twice its
// size, and the pieces left on either side take small objects, so a thread that cuts and frees
// chunks page after page spreads its heap and keeps pages of it resident that hold almost
// nothing. The sanitizer gets every chunk from the heap, so that a use after free is reported.
constexpr size_t kSpareRoom = 8;
constexpr size_t kSpareChunks = VORLA_POOL_SANITIZED ? 0 : kSpareRoom;
std::mutex spareLock;
std::array<void*, kSpareRoom> spareChunks{};
size_t spareCount = 0;

void* TakeChunk() {
    if constexpr (kSpareChunks != 0) {
        std::lock_guard lock(spareLock);
        if (spareCount != 0)
            return spareChunks[--spareCount];
    }
    return std::aligned_alloc(kChunkBytes, kChunkBytes);
}

void FreeChunk(void* chunk) noexcept {
    VORLA_POOL_UNPOISON(chunk, kChunkBytes);
    liveChunks.fetch_sub(1, std::memory_order_relaxed);
    if constexpr (kSpareChunks != 0) {
        std::lock_guard lock(spareLock);
        if (spareCount < kSpareChunks) {
            spareChunks[spareCount++] = chunk;
            return;
        }
    }
    std::free(chunk);
}

}  // namespace

ObjectPool::~ObjectPool() {
    LeaveChunk();
}

void* ObjectPool::AllocateAny(size_t size) {
    static_assert(sizeof(Chunk) <= kFirstBlock);
    if (size > kLargest) {
        throw std::bad_alloc();
    }
    const size_t bytes =
        (kPrefix + (size == 0 ? 1 : size) + kAlignment - 1) / kAlignment * kAlignment;
    if (chunk_ == nullptr || static_cast<size_t>(end_ - next_) < bytes) {
        void* memory = TakeChunk();
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        LeaveChunk();
        liveChunks.fetch_add(1, std::memory_order_relaxed);
        chunk_ = ::new (memory) Chunk{kHold};
        next_ = static_cast<std::byte*>(memory) + kFirstBlock;
        end_ = static_cast<std::byte*>(memory) + kChunkBytes;
        cut_ = 0;
        VORLA_POOL_POISON(next_, static_cast<size_t>(end_ - next_));
    }
    std::byte* block = next_ + kPrefix;
    VORLA_POOL_UNPOISON(next_, bytes);
    if constexpr (kPrefix != 0) {
        *reinterpret_cast<size_t*>(next_) = bytes - kPrefix;
        VORLA_POOL_POISON(next_, kPrefix);
    }
    next_ += bytes;
    ++cut_;
    return block;
}

void ObjectPool::Release(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) &
                                           ~static_cast<uintptr_t>(kChunkBytes - 1));
    if constexpr (kPrefix != 0) {
        std::byte* prefix = static_cast<std::byte*>(block) - kPrefix;
        VORLA_POOL_UNPOISON(prefix, kPrefix);
        const size_t size = *reinterpret_cast<size_t*>(prefix);
        VORLA_POOL_POISON(prefix, kPrefix + size);
    }
    if (chunk->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        FreeChunk(chunk);
    }
}

void ObjectPool::LeaveChunk() noexcept {
    if (chunk_ == nullptr) {
        return;
    }
    Chunk* chunk = std::exchange(chunk_, nullptr);
    next_ = end_ = nullptr;
    const int64_t hold = kHold - cut_;
    if (chunk->live.fetch_sub(hold, std::memory_order_acq_rel) == hold) {
        FreeChunk(chunk);
    }
}

size_t ObjectPool::CountLiveChunks() noexcept {
    return liveChunks.load(std::memory_order_relaxed);
}

size_t ObjectPool::CountSpareChunks() noexcept {
    std::lock_guard lock(spareLock);
    return spareCount;
}

void ObjectPool::ReleaseSpareChunks() noexcept {
    std::array<void*, kSpareRoom> spares{};
    size_t count = 0;
    {
        std::lock_guard lock(spareLock);
        std::swap(spares, spareChunks);
        count = std::exchange(spareCount, 0);
    }
    for (size_t i = 0; i < count; ++i)
        std::free(spares[i]);
}

}  // namespace Core
