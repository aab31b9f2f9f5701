#include "app/shell/frame/heap_reuse.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace {

// The sanitizers bring allocators of their own, which take no such bounds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLA_TEST_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLA_TEST_OWN_ALLOCATOR 1
#endif
#endif

long MinorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults of a block of `size` bytes taken and written whole, then freed.
long FaultsOfABlock(std::size_t size) {
    const long before = MinorFaults();
    void* block = std::malloc(size);
    if (block == nullptr)
        return -1;
    std::memset(block, 0x5a, size);
    // Read back, so that the writes stay.
    const volatile unsigned char last = static_cast<unsigned char*>(block)[size - 1];
    (void)last;
    std::free(block);
    return MinorFaults() - before;
}

TEST(HeapReuse, ABlockFreedIsTakenAgainWithoutFaultingItsPagesIn) {
#ifdef VORLA_TEST_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator takes no bounds";
#else
    ASSERT_TRUE(HeapReuse::KeepFreedMemoryForReuse());
    // A page raster of a first window: 3 MB, 768 pages. The allocator's own bounds map it,
    // give it back when freed and take the next one from new heap: both fault every page in.
    constexpr std::size_t kSize = std::size_t{3} << 20;
    constexpr long kPages = static_cast<long>(kSize / 4096);
    const long first = FaultsOfABlock(kSize);
    ASSERT_GE(first, 0);
    for (int again = 0; again < 3; ++again) {
        const long faults = FaultsOfABlock(kSize);
        ASSERT_GE(faults, 0);
        EXPECT_LT(faults, kPages / 20) << "block " << again + 2 << "; the first took " << first;
    }
#endif
}

TEST(HeapReuse, ABlockAboveTheBoundIsMappedAndGivenBack) {
#ifdef VORLA_TEST_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator takes no bounds";
#else
    ASSERT_TRUE(HeapReuse::KeepFreedMemoryForReuse());
    // Twice the bound: mapped, and returned to the system once freed, every time.
    constexpr std::size_t kSize = HeapReuse::kMappedFrom * 2;
    constexpr long kPages = static_cast<long>(kSize / 4096);
    for (int block = 0; block < 2; ++block) {
        const long faults = FaultsOfABlock(kSize);
        ASSERT_GE(faults, 0);
        EXPECT_GT(faults, kPages * 9 / 10) << "block " << block + 1;
    }
#endif
}

}  // namespace
