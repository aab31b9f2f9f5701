/*
 * Checks the limit, the handover to C-style out parameters and the moves of the owning buffer,
 * with contents small enough to compare as text.
 */
#include "engine/syntax/codecs/malloc_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(MallocBuffer, GrowsWithinItsLimitAndHandsOverItsBlock) {
    Core::MallocBuffer buffer;
    // The growth minimum of 256 is cut to the limit, so this first append already reserves all 10
    // bytes and the second one fits exactly.
    EXPECT_TRUE(buffer.Append(reinterpret_cast<const uint8_t*>("abc"), 3, 10));
    EXPECT_TRUE(buffer.Append(reinterpret_cast<const uint8_t*>("defghij"), 7, 10));
    // One more byte would pass the limit: refused, content unchanged.
    EXPECT_FALSE(buffer.Append(reinterpret_cast<const uint8_t*>("k"), 1, 10));
    // Here the default limit applies; the request is refused before adding it to the size could
    // wrap.
    EXPECT_FALSE(buffer.Reserve(SIZE_MAX));
    EXPECT_EQ(buffer.ToString(), "abcdefghij");

    buffer.ShrinkToFit();
    EXPECT_EQ(buffer.Capacity(), 10u);
    uint8_t* data = nullptr;
    int32_t size = 0;
    buffer.ReleaseTo(&data, &size);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(std::memcmp(data, "abcdefghij", 10), 0);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(buffer.Data(), nullptr);
    std::free(data);

    // An empty buffer hands out null and 0.
    Core::MallocBuffer empty = Core::MallocBuffer::Allocate(0);
    // Starts from a non-null pointer and a size of 10, so the test shows that both are
    // overwritten.
    data = reinterpret_cast<uint8_t*>(&size);
    empty.ReleaseTo(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(MallocBuffer, MovesOwnership) {
    Core::MallocBuffer a = Core::MallocBuffer::CopyOf(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("xyz"), 3));
    Core::MallocBuffer b = std::move(a);
    EXPECT_EQ(b.ToString(), "xyz");
    EXPECT_TRUE(a.Empty());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    // A moved-from buffer must also work as the target of a new move.
    a = std::move(b);
    EXPECT_EQ(a.ToString(), "xyz");
}

}  // namespace
