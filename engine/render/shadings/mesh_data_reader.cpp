/*
 * Takes bit fields out of a byte buffer and maps them onto number ranges. Read is Peek plus a move
 * of the position.
 */
#include "engine/render/shadings/mesh_data_reader.h"

#include "engine/render/colour/function.h"

namespace Core {

bool MeshDataReader::Peek(int32_t bits, uint32_t& value) const {
    // When the position is past the end, the unsigned subtraction wraps to a huge number; the last
    // test catches that case.
    if (!IsValidWidth(bits) || size_ * 8 - bitPosition_ < static_cast<size_t>(bits) ||
        bitPosition_ > size_ * 8)
        return false;
    uint64_t result = 0;
    size_t position = bitPosition_;
    int32_t left = bits;
    while (left > 0) {
        const uint8_t byte = data_[position / 8];
        const int32_t offset = static_cast<int32_t>(position % 8);
        const int32_t available = 8 - offset;
        const int32_t take = left < available ? left : available;
        // Takes the next bits from the top of what is left in the byte: 12 bits from 0xAB 0xCD
        // give 0xAB, then 0xC, together 0xABC.
        const uint32_t chunk =
            (static_cast<uint32_t>(byte) >> (available - take)) & ((1u << take) - 1u);
        result = (result << take) | chunk;
        position += static_cast<size_t>(take);
        left -= take;
    }
    value = static_cast<uint32_t>(result);
    return true;
}

bool MeshDataReader::Read(int32_t bits, uint32_t& value) {
    if (!Peek(bits, value)) {
        // Going to the end makes HasMore() false, so reading loops stop.
        bitPosition_ = size_ * 8;
        return false;
    }
    bitPosition_ += static_cast<size_t>(bits);
    return true;
}

void MeshDataReader::Align() noexcept {
    // Bit 9 moves to 16, while 16 stays.
    bitPosition_ = (bitPosition_ + 7) / 8 * 8;
}

float DecodeValue(uint32_t value, double maximum, float low, float high) {
    // In double precision, so that 32-bit fields keep their resolution.
    return NarrowToFloat(low + (static_cast<double>(high) - low) * (value / maximum));
}

}  // namespace Core
