/*
 * Stores a window's placement as a fixed-size block of bytes under one registry value of the
 * current user, and moves a rectangle back into view when it lies outside every work area. Write
 * turns the fields into bytes through ToBytes and Put; Read takes the same path backwards through
 * FromBytes and Take, so both sides must keep the same field order. PlaceOnDisplays works on plain
 * rectangles and touches neither the registry nor the stored placement.
 */
#include "app/shell/frame/window_placement.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/shell/frame/association_dialog.h"
#include "common/registry/registry.h"

namespace {

constexpr char16_t kValueName[] = u"Window Position";

// Writes the lowest byte first, whatever the machine's byte order, and moves the caller's pointer
// on by four: 300 (0x12C) becomes 2C 01 00 00. The unsigned copy lets negative coordinates keep
// their bit pattern.
void Put(uint8_t*& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        *out++ = static_cast<uint8_t>(bits >> shift);
}

int32_t Take(const uint8_t*& in) {
    uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8)
        bits |= static_cast<uint32_t>(*in++) << shift;
    return static_cast<int32_t>(bits);
}

// The comparisons are strict, so rectangles that only share an edge do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The gap between two rectangles along one axis, 0 when they overlap on it.
int64_t Gap(int32_t lowA, int32_t highA, int32_t lowB, int32_t highB) {
    // Widened before subtracting, so that coordinates far apart do not overflow 32 bits.
    if (highA <= lowB)
        return static_cast<int64_t>(lowB) - highA;
    if (highB <= lowA)
        return static_cast<int64_t>(lowA) - highB;
    return 0;
}

}  // namespace

std::array<uint8_t, WindowPlacement::kSize> WindowPlacement::ToBytes() const {
    // The eleven fields below take four bytes each; a new one needs kSize and FromBytes changed
    // with it.
    std::array<uint8_t, kSize> bytes{};
    uint8_t* out = bytes.data();
    for (int32_t field :
         {static_cast<int32_t>(length), static_cast<int32_t>(flags), static_cast<int32_t>(showCmd),
          minPosition.x, minPosition.y, maxPosition.x, maxPosition.y, normalPosition.left,
          normalPosition.top, normalPosition.right, normalPosition.bottom})
        Put(out, field);
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(const uint8_t* data, uint32_t size) {
    // Checked before any Take, which has no bounds check of its own.
    if (data == nullptr || size != kSize)
        return std::nullopt;
    WindowPlacement placement;
    const uint8_t* in = data;
    placement.length = static_cast<uint32_t>(Take(in));
    placement.flags = static_cast<uint32_t>(Take(in));
    placement.showCmd = static_cast<uint32_t>(Take(in));
    placement.minPosition.x = Take(in);
    placement.minPosition.y = Take(in);
    placement.maxPosition.x = Take(in);
    placement.maxPosition.y = Take(in);
    placement.normalPosition.left = Take(in);
    placement.normalPosition.top = Take(in);
    placement.normalPosition.right = Take(in);
    placement.normalPosition.bottom = Take(in);
    return placement;
}

std::optional<WindowPlacement> WindowPlacement::Read() {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    if (!Registry::ReadBinary(HKEY_CURRENT_USER, kShellSettingsKey, kValueName, data, size))
        return std::nullopt;
    return FromBytes(data.get(), size);
}

bool WindowPlacement::Write() const {
    const std::array<uint8_t, kSize> bytes = ToBytes();
    return Registry::WriteBinary(HKEY_CURRENT_USER, kShellSettingsKey, kValueName, bytes.data(),
                                 kSize);
}

RECT PlaceOnDisplays(const RECT& rect, const std::vector<RECT>& workAreas) {
    if (workAreas.empty())
        return rect;
    const RECT* nearest = nullptr;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const RECT& area : workAreas) {
        // Any overlap, however small, leaves the rectangle exactly as it was.
        if (Intersects(rect, area))
            return rect;
        const int64_t dx = Gap(rect.left, rect.right, area.left, area.right);
        const int64_t dy = Gap(rect.top, rect.bottom, area.top, area.bottom);
        const int64_t distance = dx * dx + dy * dy;
        // On equal distances the earlier work area wins.
        if (distance < best) {
            best = distance;
            nearest = &area;
        }
    }
    // Capping the size at the area's keeps the upper clamp bound below from falling under the
    // lower one.
    const int64_t width = std::min<int64_t>(static_cast<int64_t>(rect.right) - rect.left,
                                            static_cast<int64_t>(nearest->right) - nearest->left);
    const int64_t height = std::min<int64_t>(static_cast<int64_t>(rect.bottom) - rect.top,
                                             static_cast<int64_t>(nearest->bottom) - nearest->top);
    // With a work area from 0 to 1920, a window from 2000 to 2800 keeps its width of 800 and its
    // left edge becomes 1120.
    const int64_t left = std::clamp<int64_t>(rect.left, nearest->left, nearest->right - width);
    const int64_t top = std::clamp<int64_t>(rect.top, nearest->top, nearest->bottom - height);
    RECT placed;
    placed.left = static_cast<int32_t>(left);
    placed.top = static_cast<int32_t>(top);
    placed.right = static_cast<int32_t>(left + width);
    placed.bottom = static_cast<int32_t>(top + height);
    return placed;
}
