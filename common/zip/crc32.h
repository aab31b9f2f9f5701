#pragma once

#include <cstddef>
#include <cstdint>

namespace Common::ZIP {

// The CRC-32 of ZIP archives (reflected polynomial 0xEDB88320, initial and final value all
// ones), computed incrementally.
class Crc32 {
public:
    void Update(const uint8_t* data, size_t size) noexcept;
    uint32_t Value() const noexcept { return ~state_; }

    // One step of the register over one byte, as the traditional encryption keys use it: the
    // register is taken as it stands, without the final inversion.
    static uint32_t Step(uint32_t state, uint8_t byte) noexcept;

private:
    uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace Common::ZIP
