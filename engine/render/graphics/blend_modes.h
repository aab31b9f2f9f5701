#pragma once

#include <cstddef>
#include <cstdint>

namespace Graphics {

// The surface's blend mode numbers: 0 Normal, then the PDF separable blend modes.
inline constexpr int32_t kBlendNormal = 0;
inline constexpr int32_t kBlendMultiply = 1;
inline constexpr int32_t kBlendScreen = 2;
inline constexpr int32_t kBlendOverlay = 3;
inline constexpr int32_t kBlendDarken = 4;
inline constexpr int32_t kBlendLighten = 5;
inline constexpr int32_t kBlendColorDodge = 6;
inline constexpr int32_t kBlendColorBurn = 7;
inline constexpr int32_t kBlendHardLight = 8;
inline constexpr int32_t kBlendSoftLight = 9;
inline constexpr int32_t kBlendDifference = 10;
inline constexpr int32_t kBlendExclusion = 11;

// The blend function B(cb, cs) of a mode on fractions; cs itself for modes outside 1 to 11.
float BlendChannel(int32_t mode, float cb, float cs);

// Composites a straight (not premultiplied) ARGB source pixel onto a straight backdrop with
// the mode; a mode outside 1 to 11 gives the source unchanged.
uint32_t BlendPixel(int32_t mode, uint32_t source, uint32_t backdrop);

// BlendPixel over rows of premultiplied pixels: backdrop[i] = blend(source[i], backdrop[i]).
// Pixels where the source is fully transparent are left exactly as they are; a mode outside
// 1 to 11 composites the source over the backdrop.
void BlendRowPremultiplied(int32_t mode, const uint32_t* source, uint32_t* backdrop, size_t count);

}  // namespace Graphics
