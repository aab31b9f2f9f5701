#pragma once

#include <cstddef>

namespace Core {

// Blocks of one size for objects that come and go by the thousand on a thread: the text runs of
// a page, made as it loads and dropped as it unloads, page after page. A block given back is kept
// on a list of the thread that gave it back, and that thread's next request takes it again: no
// trip through malloc either way. A thread keeps at most `capacity` blocks; the blocks beyond
// them, and those it keeps when it ends, go back to the heap.
//
// A recycler serves the thread it belongs to (a thread_local one), but a block may be given back
// to any thread's recycler. Under AddressSanitizer every block comes from the heap and goes back
// to it, so that a use after free is still reported.
class BlockRecycler {
public:
    BlockRecycler(size_t size, size_t capacity) noexcept;
    ~BlockRecycler();
    BlockRecycler(const BlockRecycler&) = delete;
    BlockRecycler& operator=(const BlockRecycler&) = delete;

    size_t GetSize() const noexcept { return size_; }
    // A block of the size, aligned for any object; std::bad_alloc when none can be had.
    void* Allocate();
    // The block, from Allocate of a recycler of the same size, is no longer used.
    void Release(void* block) noexcept;
    // The blocks kept for reuse, for tests.
    size_t CountKept() const noexcept { return count_; }

private:
    struct Link {
        Link* next;
    };

    size_t size_;
    size_t capacity_;
    Link* kept_ = nullptr;
    size_t count_ = 0;
};

}  // namespace Core
