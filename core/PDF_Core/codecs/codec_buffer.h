#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

namespace Core {

// Owns a codec result: bytes from the C allocator (as the codecs hand them out) and their
// count. Move-only; frees the bytes when destroyed or reset.
class CodecBuffer {
public:
    CodecBuffer() noexcept = default;
    // Adopts `data` (from malloc, or null) holding `size` bytes.
    CodecBuffer(uint8_t* data, size_t size) noexcept : data_(data), size_(data ? size : 0) {}
    CodecBuffer(CodecBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    CodecBuffer& operator=(CodecBuffer&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.data_, nullptr), std::exchange(other.size_, 0));
        }
        return *this;
    }
    CodecBuffer(const CodecBuffer&) = delete;
    CodecBuffer& operator=(const CodecBuffer&) = delete;
    ~CodecBuffer() { std::free(data_); }

    // Frees the bytes held and adopts the given ones.
    void Reset(uint8_t* data = nullptr, size_t size = 0) noexcept {
        std::free(data_);
        data_ = data;
        size_ = data ? size : 0;
    }
    // Gives up ownership; the caller frees the bytes with std::free.
    uint8_t* Release() noexcept {
        size_ = 0;
        return std::exchange(data_, nullptr);
    }

    const uint8_t* Data() const noexcept { return data_; }
    uint8_t* Data() noexcept { return data_; }
    size_t Size() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }
    std::span<const uint8_t> Bytes() const noexcept { return {data_, size_}; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace Core
