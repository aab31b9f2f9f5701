/*
 * Exercises BlockRecycler through its public calls: blocks are taken, given back and taken again,
 * and CountKept shows how many wait for reuse. Reuse is proved by comparing addresses, so the
 * expectations depend on the exact order of Allocate and Release. Where VORLA_POOL_SANITIZED is
 * set nothing is kept, and the tests that count kept blocks skip or expect zero.
 */
#include "engine/base/runtime/block_recycler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/runtime/object_pool.h"

namespace Core {
namespace {

constexpr size_t kBlock = 200;

TEST(BlockRecyclerTest, BlocksAreAlignedDistinctAndKeepWhatIsWritten) {
    BlockRecycler recycler(kBlock, 16);
    std::vector<unsigned char*> blocks;
    for (int k = 0; k < 100; ++k) {
        auto* block = static_cast<unsigned char*>(recycler.Allocate());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        // Each block is filled with its own number, at most 99, which fits a byte; overlapping
        // blocks would overwrite each other and fail the check of the first and last byte below.
        std::memset(block, k, kBlock);
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(blocks[static_cast<size_t>(k)][0], k);
        EXPECT_EQ(blocks[static_cast<size_t>(k)][kBlock - 1], k);
    }
    for (unsigned char* block : blocks)
        recycler.Release(block);
    recycler.Release(nullptr);
}

TEST(BlockRecyclerTest, ABlockGivenBackIsHandedOutAgainUpToTheCapacity) {
    if (VORLA_POOL_SANITIZED)
        GTEST_SKIP() << "under the sanitizer every block goes back to the heap";
    BlockRecycler recycler(kBlock, 3);
    void* first = recycler.Allocate();
    recycler.Release(first);
    EXPECT_EQ(recycler.CountKept(), 1u);
    EXPECT_EQ(recycler.Allocate(), first);
    EXPECT_EQ(recycler.CountKept(), 0u);

    // Six blocks in all: the one taken back above and five more, twice the capacity of three.
    std::vector<void*> blocks{first};
    for (int k = 0; k < 5; ++k)
        blocks.push_back(recycler.Allocate());
    for (void* block : blocks)
        recycler.Release(block);
    // The first three given back are kept; the list was full for the others, which went back
    // to the heap.
    EXPECT_EQ(recycler.CountKept(), 3u);
    const std::set<void*> again{recycler.Allocate(), recycler.Allocate(), recycler.Allocate()};
    // Compared as sets, so the order in which kept blocks come back is left open.
    EXPECT_EQ(again, std::set<void*>(blocks.begin(), blocks.begin() + 3));
    EXPECT_EQ(recycler.CountKept(), 0u);
    for (void* block : again)
        recycler.Release(block);
}

TEST(BlockRecyclerTest, BlocksMadeOnOneThreadAreKeptByTheThreadThatGivesThemBack) {
    BlockRecycler mine(kBlock, 64);
    std::vector<void*> blocks;
    std::thread maker([&] {
        BlockRecycler theirs(kBlock, 64);
        for (int k = 0; k < 32; ++k)
            blocks.push_back(theirs.Allocate());
        // A recycler that has only handed out blocks keeps none. It is destroyed when the thread
        // ends, before its blocks are released into the other one.
        EXPECT_EQ(theirs.CountKept(), 0u);
    });
    maker.join();
    for (void* block : blocks)
        mine.Release(block);
    EXPECT_EQ(mine.CountKept(), VORLA_POOL_SANITIZED ? 0u : 32u);
    // The recycler gives its blocks back to the heap when it goes.
}

TEST(BlockRecyclerTest, ATinySizeStillHoldsTheLinkOfAKeptBlock) {
    BlockRecycler recycler(1, 4);
    // One byte is asked for, but a kept block must have room for a pointer.
    EXPECT_GE(recycler.GetSize(), sizeof(void*));
    void* a = recycler.Allocate();
    void* b = recycler.Allocate();
    recycler.Release(a);
    recycler.Release(b);
    void* c = recycler.Allocate();
    void* d = recycler.Allocate();
    // With two blocks kept at once, a damaged link could hand out the same block twice.
    EXPECT_EQ(std::set<void*>({c, d}).size(), 2u);
    recycler.Release(c);
    recycler.Release(d);
}

}  // namespace
}  // namespace Core
