/*
 * Checks the pool through its process-wide counts of live and spare chunks, and PooledVector
 * through its elements, IsPooled and the live count. The counts include other pools' chunks and
 * spares left by earlier tests, so tests that use them start from a baseline; a pool at work
 * elsewhere in the process would upset them. Inner scopes matter: their end destroys the pool, and
 * what then stays above the baseline is held by blocks alone.
 */
#include "engine/base/runtime/object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/runtime/pooled_vector.h"

namespace Core {
namespace {

// Enough blocks of this size to fill several chunks.
constexpr size_t kBlock = 48;
// With 8-byte pointers and no sanitizer prefix a chunk has 65536 - 8 = 65528 bytes for blocks,
// room for 1365 of 48 bytes, so 5000 blocks reach into a fourth chunk.
constexpr size_t kManyBlocks = 5000;

TEST(ObjectPoolTest, BlocksAreAlignedDistinctAndKeepWhatIsWritten) {
    ObjectPool pool;
    std::vector<unsigned char*> blocks;
    for (size_t k = 0; k < kManyBlocks; ++k) {
        const size_t size = 1 + k % ObjectPool::kLargest;
        auto* block = static_cast<unsigned char*>(pool.Allocate(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % ObjectPool::kAlignment, 0u);
        std::memset(block, static_cast<int>(k & 0xFF), size);
        blocks.push_back(block);
    }
    for (size_t k = 0; k < blocks.size(); ++k) {
        const size_t size = 1 + k % ObjectPool::kLargest;
        EXPECT_EQ(blocks[k][0], k & 0xFF);
        EXPECT_EQ(blocks[k][size - 1], k & 0xFF);
    }
    for (unsigned char* block : blocks) {
        ObjectPool::Release(block);
    }
    EXPECT_THROW(pool.Allocate(ObjectPool::kLargest + 1), std::bad_alloc);
}

TEST(ObjectPoolTest, ChunksGoBackOnceThePoolLeftThemAndTheirBlocksAreReleased) {
    const size_t before = ObjectPool::CountLiveChunks();
    std::vector<void*> blocks;
    {
        ObjectPool pool;
        for (size_t k = 0; k < kManyBlocks; ++k) {
            blocks.push_back(pool.Allocate(kBlock));
        }
        const size_t held = ObjectPool::CountLiveChunks() - before;
        EXPECT_GT(held, 2u);
        // The blocks of all chunks but the last one: those chunks go, the pool's stays.
        const size_t first = blocks.size() - blocks.size() / held / 2;
        // With 5000 blocks in 4 chunks, first is 5000 - 5000 / 4 / 2 = 4375. The first three
        // chunks hold 4095 blocks, so they are released completely, along with 280 of the last;
        // the other 625 are kept to outlive the pool.
        for (size_t k = 0; k < first; ++k) {
            ObjectPool::Release(blocks[k]);
        }
        EXPECT_LT(ObjectPool::CountLiveChunks() - before, held);
        EXPECT_GE(ObjectPool::CountLiveChunks() - before, 1u);
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(first));
    }
    // Blocks outlive their pool: the chunk stays until the last of them goes.
    EXPECT_GE(ObjectPool::CountLiveChunks() - before, 1u);
    for (void* block : blocks) {
        ObjectPool::Release(block);
    }
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);

    // A pool that never cut a block holds nothing; one whose blocks are all gone frees its
    // chunk when it ends.
    { ObjectPool unused; }
    {
        ObjectPool pool;
        // The only block goes while the pool still fills the chunk, so the count drops to kHold -
        // 1, not to 0. The destructor then subtracts kHold - 1, as one block was cut, and the
        // chunk goes.
        ObjectPool::Release(pool.Allocate(kBlock));
        EXPECT_EQ(ObjectPool::CountLiveChunks(), before + 1);
    }
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
}

// Finds a block's chunk as Release does, by clearing the low 16 bits of the address. kChunk must
// equal the pool's own chunk size, or blocks would be grouped wrongly.
uintptr_t ChunkOf(const void* block) {
    constexpr uintptr_t kChunk = uintptr_t{64} << 10;
    return reinterpret_cast<uintptr_t>(block) & ~(kChunk - 1);
}

// Blocks of `pool` until `chunks` more chunks are live than `before`.
std::vector<void*> FillChunks(ObjectPool& pool, size_t before, size_t chunks) {
    std::vector<void*> blocks;
    // Stops at the block that opens the last chunk, so with a new pool and an up-to-date baseline,
    // 3 chunks of 1365 blocks take 2 * 1365 + 1 = 2731 blocks.
    while (ObjectPool::CountLiveChunks() < before + chunks)
        blocks.push_back(pool.Allocate(kBlock));
    return blocks;
}

TEST(ObjectPoolTest, ChunksGivenBackAreTakenByTheNextPoolsUpToEightOfThem) {
#if VORLA_POOL_SANITIZED
    GTEST_SKIP() << "under AddressSanitizer every chunk comes from the heap and goes back to it";
#endif
    // Chunks held by a pool that stays, until no chunk is spare.
    const size_t start = ObjectPool::CountLiveChunks();
    ObjectPool holder;
    std::vector<void*> held;
    // A new chunk is taken from the spares first, so allocating drains what earlier tests left.
    // held.empty() forces at least one block: holder then has a chunk even if nothing was spare,
    // which the last check of the test relies on.
    while (ObjectPool::CountSpareChunks() != 0 || held.empty())
        held.push_back(holder.Allocate(kBlock));
    const size_t before = ObjectPool::CountLiveChunks();

    std::set<uintptr_t> given;
    {
        ObjectPool pool;
        // The pool has left the first two chunks, so they go back inside the loop with their last
        // block; the third goes when the pool ends.
        for (void* block : FillChunks(pool, before, 3)) {
            given.insert(ChunkOf(block));
            ObjectPool::Release(block);
        }
    }
    EXPECT_EQ(given.size(), 3u);
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
    EXPECT_EQ(ObjectPool::CountSpareChunks(), 3u);
    {
        ObjectPool pool;
        void* block = pool.Allocate(kBlock);
        EXPECT_EQ(given.count(ChunkOf(block)), 1u);
        EXPECT_EQ(ObjectPool::CountSpareChunks(), 2u);
        EXPECT_EQ(ObjectPool::CountLiveChunks(), before + 1);
        ObjectPool::Release(block);
    }
    EXPECT_EQ(ObjectPool::CountSpareChunks(), 3u);

    // Twelve chunks given back: eight are kept, the others go to the heap.
    {
        ObjectPool pool;
        // The three spares are used up first and nine chunks come from the heap. Of the twelve
        // given back, eight are kept and four freed, but the live count drops by twelve, since a
        // spare chunk is not live.
        for (void* block : FillChunks(pool, before, 12))
            ObjectPool::Release(block);
    }
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
    EXPECT_EQ(ObjectPool::CountSpareChunks(), 8u);

    // Released, the spares go; the next chunk comes from the heap, and a chunk given back is
    // kept again.
    ObjectPool::ReleaseSpareChunks();
    EXPECT_EQ(ObjectPool::CountSpareChunks(), 0u);
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
    {
        ObjectPool pool;
        void* block = pool.Allocate(kBlock);
        EXPECT_EQ(ObjectPool::CountLiveChunks(), before + 1);
        ObjectPool::Release(block);
    }
    EXPECT_EQ(ObjectPool::CountSpareChunks(), 1u);

    for (void* block : held)
        ObjectPool::Release(block);
    // The chunk holder is still filling stays live until holder ends, even with its blocks
    // released.
    EXPECT_EQ(ObjectPool::CountLiveChunks(), start + 1);
}

TEST(ObjectPoolTest, BlocksAreReleasedOnAnyThread) {
    const size_t before = ObjectPool::CountLiveChunks();
    std::vector<void*> blocks;
    {
        ObjectPool pool;
        for (size_t k = 0; k < 4 * kManyBlocks; ++k) {
            blocks.push_back(pool.Allocate(kBlock));
        }
    }
    std::vector<std::thread> threads;
    constexpr size_t kThreads = 4;
    for (size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&blocks, t] {
            // The stride gives neighbouring blocks to different threads, so they contend for the
            // same chunk's count, and whichever brings it to 0 frees the chunk.
            for (size_t k = t; k < blocks.size(); k += kThreads) {
                ObjectPool::Release(blocks[k]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
}

TEST(ObjectPoolTest, SharedPointerCountsInThePoolOutliveIt) {
    const size_t before = ObjectPool::CountLiveChunks();
    std::shared_ptr<std::string> kept;
    std::weak_ptr<std::string> watched;
    {
        ObjectPool pool;
        kept = std::allocate_shared<std::string>(ObjectPoolAllocator<std::string>(pool),
                                                 std::string(40, 'x'));
        watched = kept;
    }
    EXPECT_EQ(*kept, std::string(40, 'x'));
    kept.reset();
    EXPECT_TRUE(watched.expired());
    // The string is destroyed, but the weak pointer still needs the control block, which keeps the
    // chunk live. Dropping the weak pointer releases that block without touching the pool, which
    // is already gone.
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before + 1);
    watched.reset();
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
}

// ---- PooledVector ------------------------------------------------------------------------------

using Strings = PooledVector<std::string>;

std::vector<std::string> Values(const Strings& strings) {
    return {strings.begin(), strings.end()};
}

TEST(PooledVectorTest, ElementsGivenOnceTakeOnePooledBlockAndGrowOntoTheHeap) {
    const size_t before = ObjectPool::CountLiveChunks();
    {
        ObjectPool pool;
        std::vector<std::string> listed = {"a", "b", std::string(30, 'c')};
        Strings strings;
        strings.assign_moved(listed, &pool);
        EXPECT_TRUE(strings.IsPooled());
        EXPECT_EQ(Values(strings), (std::vector<std::string>{"a", "b", std::string(30, 'c')}));
        // The moved-from items are still the caller's to end.
        EXPECT_EQ(listed.size(), 3u);

        // Inserting anywhere moves the elements to a heap block of their own.
        strings.emplace(strings.begin() + 1, "x");
        EXPECT_FALSE(strings.IsPooled());
        strings.emplace(strings.begin(), "first");
        strings.emplace_back("last");
        EXPECT_EQ(Values(strings),
                  (std::vector<std::string>{"first", "a", "x", "b", std::string(30, 'c'), "last"}));
        strings.erase(strings.begin() + 2);
        strings.erase(strings.end() - 1);
        EXPECT_EQ(Values(strings),
                  (std::vector<std::string>{"first", "a", "b", std::string(30, 'c')}));

        // Too large a block for the pool comes from the heap.
        std::vector<std::string> many(ObjectPool::kLargest / sizeof(std::string) + 1, "m");
        Strings large;
        // Where std::string takes 32 bytes, many has 2048 / 32 + 1 = 65 items, 2080 bytes, just
        // over kLargest.
        large.assign_moved(many, &pool);
        EXPECT_FALSE(large.IsPooled());
        EXPECT_EQ(large.size(), many.size());

        // A pooled vector moved elsewhere frees its block rightly there.
        Strings moved;
        Strings source;
        // The strings in listed were already moved from above and have unspecified values, so the
        // checks below look at ownership and emptiness, not at text.
        source.assign_moved(listed, &pool);
        moved = std::move(source);
        EXPECT_TRUE(moved.IsPooled());
        EXPECT_TRUE(source.empty());
    }
    EXPECT_EQ(ObjectPool::CountLiveChunks(), before);
}

TEST(PooledVectorTest, InsertsInPlaceWhileThereIsRoom) {
    Strings strings;
    strings.reserve(8);
    for (const char* value : {"b", "d"}) {
        strings.emplace_back(value);
    }
    const std::string* block = &*strings.begin();
    strings.emplace(strings.begin(), "a");
    strings.emplace(strings.begin() + 2, "c");
    strings.emplace(strings.end(), "e");
    // Five elements fit the eight reserved, so an unchanged address shows that no insert moved
    // them to a new block.
    EXPECT_EQ(&*strings.begin(), block);
    EXPECT_EQ(Values(strings), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    strings.clear();
    EXPECT_TRUE(strings.empty());
    strings.assign_moved({}, nullptr);
    EXPECT_TRUE(strings.empty());
}

}  // namespace
}  // namespace Core
