#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/geometry/win_structs.h"

// The frame's placement as it is kept between runs: the window system's 44-byte placement
// record, little-endian 32-bit fields in this order.
struct WindowPlacement {
    static constexpr uint32_t kSize = 44;
    static constexpr uint32_t kShowNormal = 1;
    static constexpr uint32_t kShowMaximized = 3;
    static constexpr uint32_t kShow = 5;

    uint32_t length = kSize;
    uint32_t flags = 0;
    uint32_t showCmd = kShow;
    POINT minPosition;
    POINT maxPosition;
    RECT normalPosition;

    std::array<uint8_t, kSize> ToBytes() const;
    // The record of exactly 44 bytes; nothing for any other size.
    static std::optional<WindowPlacement> FromBytes(const uint8_t* data, uint32_t size);

    // The stored placement ("Window Position" under the shell's settings key), when it is there
    // with exactly 44 bytes.
    static std::optional<WindowPlacement> Read();
    bool Write() const;
};

// A normal rectangle that lies on no display moves onto the work area of the nearest one,
// keeping its size as far as that area allows; a rectangle that meets a display stays. Without
// displays it stays as well.
RECT PlaceOnDisplays(const RECT& rect, const std::vector<RECT>& workAreas);
