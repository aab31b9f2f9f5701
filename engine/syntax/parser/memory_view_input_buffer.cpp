/*
 * Serves the caller's bytes as a single block that is complete from the start, so a request for
 * another block in either direction just empties the window, and Restore opens it again.
 */
#include "engine/syntax/parser/memory_view_input_buffer.h"

#include <algorithm>
#include <limits>

namespace Core {

namespace {

int32_t ViewCapacity(size_t length) {
    if (length == 0) {
        return 0;  // the default capacity; nothing is ever stored in it
    }
    return static_cast<int32_t>(
        std::min<size_t>(length, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

MemoryViewInputBuffer::MemoryViewInputBuffer(const uint8_t* data, size_t length)
    : InputBuffer(ViewCapacity(length)),
      length_(data != nullptr ? static_cast<int64_t>(length) : 0) {
    block_ = data;
    size_ = length_;
}

void MemoryViewInputBuffer::Restore() {
    if (depth_ == 0) {
        return;
    }
    position_ = marks_[depth_--];
    // LoadNext leaves size 0; without the length back, the restored position would have nothing to
    // read.
    if (size_ == 0) {
        size_ = length_;
    }
}

bool MemoryViewInputBuffer::LoadNext() {
    size_ = 0;
    position_ = 0;
    return false;
}

bool MemoryViewInputBuffer::LoadPrevious() {
    return MemoryViewInputBuffer::LoadNext();
}

}  // namespace Core
