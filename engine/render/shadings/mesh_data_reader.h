#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

// Reads the packed data of mesh shadings: unsigned fields of 1 to 32 bits, most significant
// bit first, crossing byte boundaries. Each vertex or patch starts at a byte boundary. A field
// that runs past the end of the data is not read and leaves the reader at the end.
class MeshDataReader {
public:
    MeshDataReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Whether a bit width can be read at all (1 to 32).
    static bool IsValidWidth(int32_t bits) noexcept { return bits >= 1 && bits <= 32; }
    // The largest value of a field of the width, 2^bits - 1, for the Decode mapping.
    static double MaximumOf(int32_t bits) noexcept {
        return static_cast<double>((uint64_t{1} << bits) - 1);
    }

    // The next field; false (and the reader at the end) when fewer bits are left.
    bool Read(int32_t bits, uint32_t& value);
    // The next field without moving on.
    bool Peek(int32_t bits, uint32_t& value) const;
    // Skips the bits left in the current byte.
    void Align() noexcept;
    // Whether a unit can start here: some byte is left.
    bool HasMore() const noexcept { return bitPosition_ < size_ * 8; }
    size_t BytePosition() const noexcept { return (bitPosition_ + 7) / 8; }
    size_t BitPosition() const noexcept { return bitPosition_; }
    void SetBitPosition(size_t position) noexcept { bitPosition_ = position; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t bitPosition_ = 0;
};

// The Decode mapping of a packed value: v from [0, maximum] onto [low, high].
float DecodeValue(uint32_t value, double maximum, float low, float high);

}  // namespace Core
