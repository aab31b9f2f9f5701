/*
 * Keeps released blocks on a singly linked list, last in first out, whose links lie inside the
 * unused blocks themselves.
 */
#include "engine/base/runtime/block_recycler.h"

#include <new>

#include "engine/base/runtime/object_pool.h"

namespace Core {

// A smaller size is raised to that of a Link, because Release writes one into the block.
BlockRecycler::BlockRecycler(size_t size, size_t capacity) noexcept
    : size_(size < sizeof(Link) ? sizeof(Link) : size), capacity_(capacity) {}

BlockRecycler::~BlockRecycler() {
    while (kept_ != nullptr) {
        // Read before the delete, since the link goes with the block.
        Link* next = kept_->next;
        ::operator delete(kept_);
        kept_ = next;
    }
    count_ = 0;
}

void* BlockRecycler::Allocate() {
#if !VORLA_POOL_SANITIZED
    if (kept_ != nullptr) {
        Link* block = kept_;
        kept_ = block->next;
        --count_;
        return block;
    }
#endif
    return ::operator new(size_);
}

void BlockRecycler::Release(void* block) noexcept {
    if (block == nullptr)
        return;
#if !VORLA_POOL_SANITIZED
    if (count_ < capacity_) {
        Link* link = ::new (block) Link{kept_};
        kept_ = link;
        ++count_;
        return;
    }
#endif
    ::operator delete(block);
}

}  // namespace Core
