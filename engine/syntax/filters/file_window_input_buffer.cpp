/*
 * Serves a fixed range of a file block by block. Loads go through LoadAt, which keeps the offset
 * inside the window and leaves an empty block when nothing can be read.
 */
#include "engine/syntax/filters/file_window_input_buffer.h"

#include <algorithm>

#include "engine/base/runtime/file.h"

namespace Core {

// The file is borrowed, not owned. Clamping length keeps start_ + length from overflowing.
FileWindowInputBuffer::FileWindowInputBuffer(File* file, int64_t start, int64_t length,
                                             int32_t capacity)
    : InputBuffer(capacity),
      file_(file),
      start_(std::max<int64_t>(0, start)),
      end_(start_ + std::clamp<int64_t>(length, 0, INT64_MAX - start_)),
      blockStart_(start_) {
    LoadAt(start_);
}

bool FileWindowInputBuffer::IsEnd() const {
    return position_ >= size_ && GetPosition() >= end_;
}

bool FileWindowInputBuffer::LoadAt(int64_t offset) {
    blockStart_ = std::clamp(offset, start_, end_);
    position_ = 0;
    size_ = 0;
    if (file_ == nullptr || !file_->IsOpen() || blockStart_ >= end_) {
        return false;
    }
    // Allocated on the first load that has something to read, then reused.
    if (!storage_) {
        storage_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_));
        block_ = storage_.get();
    }
    const int64_t wanted = std::min<int64_t>(capacity_, end_ - blockStart_);
    int64_t got = 0;
    if (!file_->ReadAt(storage_.get(), wanted, blockStart_, got)) {
        got = 0;
    }
    size_ = got;
    return size_ > 0;
}

bool FileWindowInputBuffer::LoadNext() {
    return LoadAt(GetPosition());
}

// Loads the block that ends at the current position. With capacity 4, start 100 and position 109
// it loads from 106 and sets position_ to 3, which is 109 again.
bool FileWindowInputBuffer::LoadPrevious() {
    const int64_t last = GetPosition();
    if (last < start_) {
        size_ = 0;
        return false;
    }
    const int64_t first = std::max(start_, last - capacity_ + 1);
    if (!LoadAt(first)) {
        return false;
    }
    position_ = std::min<int64_t>(size_, last - first + 1) - 1;
    return true;
}

void FileWindowInputBuffer::Restore() {
    depth_ = 0;
    LoadAt(start_);
}

}  // namespace Core
