/*
 * Manages one malloc block with a content size and a capacity, so that decoders can append output
 * of unknown length and then give the block away. Append goes through Grow, and Grow through
 * Reserve, the one place where the block is enlarged and the limit is checked. ReleaseTo and
 * Release end ownership and leave the buffer empty and reusable.
 */
#include "engine/syntax/codecs/malloc_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Core {

MallocBuffer::MallocBuffer(MallocBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

MallocBuffer& MallocBuffer::operator=(MallocBuffer&& other) noexcept {
    // On self-assignment the block would be freed and then adopted again.
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

MallocBuffer::~MallocBuffer() {
    std::free(data_);
}

MallocBuffer MallocBuffer::Allocate(size_t size) {
    if (size == 0) {
        return {};
    }
    auto* data = static_cast<uint8_t*>(std::malloc(size));
    if (data == nullptr) {
        return {};
    }
    return MallocBuffer(data, size);
}

MallocBuffer MallocBuffer::CopyOf(std::span<const uint8_t> bytes) {
    MallocBuffer copy = Allocate(bytes.size());
    // After a failed allocation the copy is simply empty, so callers compare sizes to notice it.
    if (copy.data_ != nullptr) {
        std::memcpy(copy.data_, bytes.data(), bytes.size());
    }
    return copy;
}

uint8_t* MallocBuffer::Release() noexcept {
    size_ = 0;
    capacity_ = 0;
    return std::exchange(data_, nullptr);
}

// The new block must not be the one already held, which is freed first.
void MallocBuffer::Reset(uint8_t* data, size_t size) noexcept {
    std::free(data_);
    data_ = data;
    size_ = size;
    capacity_ = size;
}

bool MallocBuffer::Reserve(size_t extra, size_t limit) {
    // Testing extra against the limit first keeps the subtraction from wrapping, and the sum below
    // cannot overflow. With size 10 and limit 10, one extra byte fails because 10 > 9.
    if (extra > limit || size_ > limit - extra) {
        return false;
    }
    const size_t needed = size_ + extra;
    if (needed <= capacity_) {
        return true;
    }
    // Geometric growth keeps appending linear; the reserve never passes the limit.
    size_t wanted = std::max<size_t>({needed, capacity_ + capacity_ / 2, 256});
    // The cap still leaves room for needed, which was checked against the same limit. A full block
    // of 256 grows to 384 for one more byte.
    wanted = std::min(wanted, limit);
    auto* grown = static_cast<uint8_t*>(std::realloc(data_, wanted));
    // A failed realloc leaves the old block valid, so data_ is replaced only afterwards.
    if (grown == nullptr) {
        return false;
    }
    data_ = grown;
    capacity_ = wanted;
    return true;
}

uint8_t* MallocBuffer::Grow(size_t extra, size_t limit) {
    if (!Reserve(extra, limit)) {
        return nullptr;
    }
    return data_ + size_;
}

// The bytes must not lie inside this buffer, since growing may move the block.
bool MallocBuffer::Append(const uint8_t* bytes, size_t n, size_t limit) {
    if (n == 0) {
        return true;
    }
    uint8_t* target = Grow(n, limit);
    if (target == nullptr) {
        return false;
    }
    std::memcpy(target, bytes, n);
    size_ += n;
    return true;
}

void MallocBuffer::ShrinkToFit() noexcept {
    if (capacity_ == size_) {
        return;
    }
    // Freed explicitly because realloc to size 0 is not portable.
    if (size_ == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        return;
    }
    if (auto* shrunk = static_cast<uint8_t*>(std::realloc(data_, size_))) {
        data_ = shrunk;
        capacity_ = size_;
    }
}

void MallocBuffer::ReleaseTo(uint8_t** data, int32_t* size) noexcept {
    if (size_ == 0 || size_ > kMaxCodecOutputSize) {
        Reset();
        *data = nullptr;
        *size = 0;
        return;
    }
    *size = static_cast<int32_t>(size_);
    *data = Release();
}

}  // namespace Core
