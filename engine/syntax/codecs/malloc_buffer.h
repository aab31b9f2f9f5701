#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Core {

// Largest decoded or encoded result a codec hands out: stream data sizes are 32-bit.
inline constexpr size_t kMaxCodecOutputSize = INT32_MAX;

// An owning byte block from the C allocator, the form in which codecs hand out their
// results and streams hold their data. Release() passes the block on to an owner that frees
// it with std::free; otherwise the destructor frees it.
//
// While a decoder does not know the final size it appends with Append/Grow; the block then
// grows geometrically (realloc, which large blocks can usually extend in place) and
// ShrinkToFit trims the reserve once the result is complete.
class MallocBuffer {
public:
    MallocBuffer() noexcept = default;
    // Adopts a block allocated with malloc/realloc.
    MallocBuffer(uint8_t* data, size_t size) noexcept : data_(data), size_(size), capacity_(size) {}
    MallocBuffer(const MallocBuffer&) = delete;
    MallocBuffer& operator=(const MallocBuffer&) = delete;
    MallocBuffer(MallocBuffer&& other) noexcept;
    MallocBuffer& operator=(MallocBuffer&& other) noexcept;
    ~MallocBuffer();

    // A block of exactly `size` uninitialised bytes; empty (and Data() null) on failure or
    // for size 0.
    static MallocBuffer Allocate(size_t size);
    static MallocBuffer CopyOf(std::span<const uint8_t> bytes);

    uint8_t* Data() noexcept { return data_; }
    const uint8_t* Data() const noexcept { return data_; }
    size_t Size() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }
    size_t Capacity() const noexcept { return capacity_; }
    std::span<const uint8_t> Span() const noexcept { return {data_, size_}; }
    std::string_view View() const noexcept { return {reinterpret_cast<const char*>(data_), size_}; }
    std::string ToString() const { return std::string(View()); }

    // Gives up ownership; the caller frees the block with std::free.
    uint8_t* Release() noexcept;
    // Frees the held block and adopts another one (or none).
    void Reset(uint8_t* data = nullptr, size_t size = 0) noexcept;

    // Makes room for at least `extra` more bytes beyond Size(); false when the total would
    // pass `limit` or memory is exhausted (the content is then unchanged).
    bool Reserve(size_t extra, size_t limit = kMaxCodecOutputSize);
    // Room for `extra` bytes at the end: Reserve, then the address of the first free byte
    // (nullptr on failure). Commit(n) then counts n of them as content.
    uint8_t* Grow(size_t extra, size_t limit = kMaxCodecOutputSize);
    void Commit(size_t n) noexcept { size_ += n; }
    bool Append(const uint8_t* bytes, size_t n, size_t limit = kMaxCodecOutputSize);
    // Drops content bytes beyond `size` (no reallocation).
    void Truncate(size_t size) noexcept {
        if (size < size_) {
            size_ = size;
        }
    }
    // Gives the reserve beyond Size() back to the allocator.
    void ShrinkToFit() noexcept;

    // Hands the block to the C-style out parameters of the codec interfaces: the pointer is
    // null and the size 0 for an empty buffer.
    void ReleaseTo(uint8_t** data, int32_t* size) noexcept;

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Runs a codec written against spans and owning buffers behind the C-style interface of the
// engine's codecs: input pointer and size, a new block from the C allocator and its size
// out. Null out parameters, a negative size or a null input with a size fail; a failed codec
// may still hand out bytes when it leaves some in its result.
template <typename Codec>
bool CallCodec(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize,
               Codec&& codec) {
    if (output == nullptr || outputSize == nullptr) {
        return false;
    }
    *output = nullptr;
    *outputSize = 0;
    if (size < 0 || (input == nullptr && size > 0)) {
        return false;
    }
    MallocBuffer result;
    const bool ok = codec(std::span<const uint8_t>(input, static_cast<size_t>(size)), result);
    result.ReleaseTo(output, outputSize);
    return ok;
}

}  // namespace Core
