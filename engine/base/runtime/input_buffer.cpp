/*
 * Implements byte reading over one block that is replaced when the position leaves it. The inline
 * readers of the base class fall back to the slow paths here, which ask the virtual loads for a
 * block and then test InBlock again. File buffers fill their block through File::ReadAt at an
 * offset of their own, so several can share one File. Memory buffers have their single block from
 * construction, and a load marks them exhausted. A block size of 0 is that mark, and Restore can
 * lift it.
 */
#include "engine/base/runtime/input_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/base/runtime/file.h"

namespace Core {

namespace {

// Offsets and skip counts can come from damaged files; sums saturate instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Two numbers overflow only when they have the same sign, so the sign of b alone gives the
    // direction.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

}  // namespace

// ---- InputBuffer ------------------------------------------------------------------------------

void InputBuffer::Mark() {
    // Slot 0 is kept for the start, which leaves 31 marks. An ignored mark is not counted, so a
    // Restore meant for it goes to the mark below.
    if (depth_ < kMarkSlots - 1)
        marks_[++depth_] = GetPosition();
}

uint8_t InputBuffer::ReadByteSlow() {
    if (LoadNext() && InBlock())
        return block_[position_++];
    // The failed read still counts as a step: a file buffer at offset 1000 of 1000 moves to 1001.
    // A memory buffer starts from 0 at each failed load and so stands at 1.
    position_ = SaturatingAdd(position_, 1);
    return 0;
}

uint8_t InputBuffer::PeekByteSlow() {
    if (LoadNext() && InBlock())
        return block_[position_];
    // A data byte of 0xFF gives the same answer; GetSize tells the two apart.
    return 255;
}

size_t InputBuffer::ReadBytes(void* destination, size_t n) {
    if (destination == nullptr)
        return 0;
    auto* out = static_cast<uint8_t*>(destination);
    size_t copied = 0;
    while (copied < n) {
        if (!InBlock() && !(LoadNext() && InBlock()))
            break;
        const size_t available = static_cast<size_t>(size_ - position_);
        const size_t take = std::min(available, n - copied);
        std::memcpy(out + copied, block_ + position_, take);
        position_ += static_cast<int64_t>(take);
        copied += take;
    }
    return copied;
}

bool InputBuffer::SkipEndOfLine() {
    // The size drops to 0 when a load finds nothing, not when the last byte is taken, so right
    // after that byte this still returns true.
    if (size_ <= 0)
        return false;
    if (PeekByte() == ' ')
        ReadByte();
    if (PeekByte() == '\r')
        ReadByte();
    if (PeekByte() == '\n')
        ReadByte();
    return true;
}

uint8_t InputBuffer::ReadReverse() {
    if (!InBlock())
        LoadPrevious();
    // Taking the first byte of a block leaves the position at -1, which InBlock treats as outside,
    // and the next call loads the block before.
    if (InBlock())
        return block_[position_--];
    position_ = SaturatingAdd(position_, -1);
    return 0;
}

// ---- FileInputBuffer --------------------------------------------------------------------------

FileInputBuffer::FileInputBuffer(File* file, int64_t start, int32_t capacity)
    : InputBuffer(capacity), file_(file), blockStart_(start) {
    marks_[0] = start;
    FileInputBuffer::LoadNext();
}

FileInputBuffer::FileInputBuffer(File* file, int64_t start, int32_t capacity, uint8_t* block)
    : InputBuffer(capacity), file_(file), blockStart_(start), borrowed_(block) {
    marks_[0] = start;
    FileInputBuffer::LoadNext();
}

uint8_t* FileInputBuffer::Storage() {
    if (borrowed_ != nullptr)
        return borrowed_;
    // Allocated on the first load, so a buffer over a null or unopened file allocates nothing.
    if (!storage_)
        storage_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_));
    return storage_.get();
}

int64_t FileInputBuffer::GetPosition() const {
    return SaturatingAdd(blockStart_, position_);
}

bool FileInputBuffer::IsEnd() const {
    if (file_ == nullptr || !file_->IsOpen())
        return true;
    if (position_ < size_)
        return false;
    return GetPosition() >= file_->GetSize();
}

bool FileInputBuffer::LoadNext() {
    // Must come before the position is cleared, because GetPosition adds the two. Skipped blocks
    // are not read: position 510 in a block at 0 loads straight from 510.
    blockStart_ = std::max<int64_t>(0, GetPosition());
    position_ = 0;
    size_ = 0;
    if (file_ == nullptr || !file_->IsOpen())
        return false;
    block_ = Storage();
    int64_t got = 0;
    if (!file_->ReadAt(Storage(), capacity_, blockStart_, got))
        got = 0;
    size_ = got;
    return size_ > 0;
}

bool FileInputBuffer::LoadPrevious() {
    // The block that ends with the byte at the current position.
    const int64_t last = GetPosition();
    size_ = 0;
    if (last < 0 || file_ == nullptr || !file_->IsOpen())
        return false;
    // With 64 bytes of capacity and last at 699 the block runs from 636 to 699. With last at 20 it
    // starts at 0 and has 21 bytes, so it does not reach past the current byte.
    const int64_t start = std::max<int64_t>(0, last - capacity_ + 1);
    block_ = Storage();
    int64_t got = 0;
    if (!file_->ReadAt(Storage(), last - start + 1, start, got))
        got = 0;
    blockStart_ = start;
    size_ = got;
    position_ = got - 1;
    return size_ > 0;
}

void FileInputBuffer::Restore() {
    const int64_t target = depth_ == 0 ? marks_[0] : marks_[depth_--];
    // A target before the block wraps to a huge number, so one comparison covers both sides.
    const uint64_t offset = static_cast<uint64_t>(target) - static_cast<uint64_t>(blockStart_);
    if (offset < static_cast<uint64_t>(size_)) {
        position_ = static_cast<int64_t>(offset);
        return;
    }
    blockStart_ = target;
    size_ = 0;
    position_ = 0;
    LoadNext();
}

// ---- MemoryInputBuffer ------------------------------------------------------------------------

namespace {

int32_t MemoryCapacity(size_t length) {
    if (length == 0)
        return 0;  // the default capacity
    return static_cast<int32_t>(
        std::min<size_t>(length, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

MemoryInputBuffer::MemoryInputBuffer(const void* data, size_t length)
    : InputBuffer(MemoryCapacity(length)), length_(static_cast<int64_t>(length)) {
    if (data == nullptr || length == 0) {
        // The length must agree with the missing block, or Restore would bring back a size with no
        // bytes behind it.
        length_ = 0;
        return;
    }
    data_ = std::make_unique_for_overwrite<uint8_t[]>(length);
    std::memcpy(data_.get(), data, length);
    block_ = data_.get();
    size_ = length_;
}

void MemoryInputBuffer::Restore() {
    if (depth_ == 0)
        return;
    position_ = marks_[depth_--];
    // Exhaustion clears the size but not the block, so setting the size again is enough.
    if (size_ == 0)
        size_ = length_;
}

bool MemoryInputBuffer::LoadNext() {
    size_ = 0;
    // The position is lost here, so reading on after the end needs a mark that was pushed earlier.
    position_ = 0;
    return false;
}

bool MemoryInputBuffer::LoadPrevious() {
    return MemoryInputBuffer::LoadNext();
}

}  // namespace Core
