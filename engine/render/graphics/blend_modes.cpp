/*
 * Blends pixels with a mode picked at run time, through templates that fix the mode at compile
 * time. The three public functions go through one switch, Dispatch, which picks a channel, pixel
 * or row operation for the mode. Pixel and row blending share the same per-pixel formula, which
 * works on straight colour in fractions of one; rows arrive premultiplied, so they are converted
 * on the way in and out. The normal mode goes its own way in each operation.
 */
#include "engine/render/graphics/blend_modes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/graphics/pixel_formats.h"

namespace Graphics {

namespace {

inline float Screen(float cb, float cs) {
    return cb + cs - cb * cs;
}

// The branches meet at cs = 0.5, where both give cb: 2 * 0.5 * cb on one side, Screen(cb, 0) on
// the other.
inline float HardLight(float cb, float cs) {
    return cs <= 0.5f ? 2.0f * cs * cb : Screen(cb, 2.0f * cs - 1.0f);
}

template <int32_t Mode>
inline float Blend(float cb, float cs) {
    if constexpr (Mode == kBlendMultiply) {
        return cb * cs;
    } else if constexpr (Mode == kBlendScreen) {
        return Screen(cb, cs);
    } else if constexpr (Mode == kBlendOverlay) {
        // The swapped arguments let the backdrop choose the branch: cb = 0.25 under cs = 1 gives 2
        // * 0.25 * 1 = 0.5.
        return HardLight(cs, cb);
    } else if constexpr (Mode == kBlendDarken) {
        return std::min(cb, cs);
    } else if constexpr (Mode == kBlendLighten) {
        return std::max(cb, cs);
    } else if constexpr (Mode == kBlendColorDodge) {
        // A full source returns before the division, whose divisor would be zero. Below that the
        // quotient can pass one, as 0.9 / 0.5 = 1.8 does, and is held to 1.
        return cs >= 1.0f ? 1.0f : std::min(1.0f, cb / (1.0f - cs));
    } else if constexpr (Mode == kBlendColorBurn) {
        // A zero source returns before it would divide. The inner min keeps the result from going
        // negative: cb = 0.1 and cs = 0.5 give 0.9 / 0.5 = 1.8, held to 1, so 0.
        return cs <= 0.0f ? 0.0f : 1.0f - std::min(1.0f, (1.0f - cb) / cs);
    } else if constexpr (Mode == kBlendHardLight) {
        return HardLight(cb, cs);
    } else if constexpr (Mode == kBlendSoftLight) {
        if (cs <= 0.5f) {
            return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
        }
        // The polynomial and the root both give 0.5 at cb = 0.25, so the curve has no step where
        // they change over.
        float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
        return cb + (2.0f * cs - 1.0f) * (d - cb);
    } else if constexpr (Mode == kBlendDifference) {
        return std::fabs(cb - cs);
    } else if constexpr (Mode == kBlendExclusion) {
        return cb + cs - 2.0f * cb * cs;
    } else {
        return cs;
    }
}

// Cuts the fraction off instead of rounding, so 0.5 becomes 127. The negated test also sends a NaN
// to 0, which a plain v <= 0 would let through to the cast.
inline uint32_t ToByte(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    return static_cast<uint32_t>(v * 255.0f);
}

template <int32_t Mode>
uint32_t BlendPixelOf(uint32_t source, uint32_t backdrop) {
    const float scale = 1.0f / 255.0f;
    float as = static_cast<float>(source >> 24) / 255.0f;
    float ab = static_cast<float>(backdrop >> 24) / 255.0f;
    float ar = as + ab - as * ab;
    // Both pixels are fully transparent here, and as / ar below would divide by zero.
    if (!(ar > 0.0f)) {
        return 0;
    }
    // The source's share of the result. Dividing by ar keeps the colour straight; over an opaque
    // backdrop k is simply the source's alpha.
    float k = as / ar;
    uint32_t result = ToByte(ar) << 24;
    for (int shift = 16; shift >= 0; shift -= 8) {
        float cs = static_cast<float>((source >> shift) & 0xFF) * scale;
        float cb = static_cast<float>((backdrop >> shift) & 0xFF) * scale;
        float b = ab > 0.0f ? Blend<Mode>(cb, cs) : 0.0f;
        // The source counts unblended where the backdrop is absent and blended where it is
        // present. Black at alpha 128 multiplied over opaque white has k = 128/255 and b = 0,
        // leaving 1 - k, about 127 of 255. With ab = 0, k is 1 and the source's colour comes
        // through.
        float cr = (1.0f - k) * cb + k * ((1.0f - ab) * cs + ab * b);
        result |= ToByte(cr) << shift;
    }
    return result;
}

template <int32_t Mode>
void BlendRowOf(const uint32_t* source, uint32_t* backdrop, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t s = source[i];
        if ((s >> 24) == 0) {
            // Converting to straight colour and back could round the backdrop's bytes, so an
            // uncovered pixel must not take that trip.
            continue;
        }
        uint32_t blended =
            BlendPixelOf<Mode>(Pixels::Unpremultiply(s), Pixels::Unpremultiply(backdrop[i]));
        backdrop[i] = Pixels::Premultiply(blended);
    }
}

// Op is chosen once per call, so a row pays for the switch once and not per pixel. Since the
// return type is deduced, an Op's Run must return the same type for each mode.
template <template <int32_t> class Op, typename... Args>
auto Dispatch(int32_t mode, Args... args) {
    switch (mode) {
        case kBlendMultiply:
            return Op<kBlendMultiply>::Run(args...);
        case kBlendScreen:
            return Op<kBlendScreen>::Run(args...);
        case kBlendOverlay:
            return Op<kBlendOverlay>::Run(args...);
        case kBlendDarken:
            return Op<kBlendDarken>::Run(args...);
        case kBlendLighten:
            return Op<kBlendLighten>::Run(args...);
        case kBlendColorDodge:
            return Op<kBlendColorDodge>::Run(args...);
        case kBlendColorBurn:
            return Op<kBlendColorBurn>::Run(args...);
        case kBlendHardLight:
            return Op<kBlendHardLight>::Run(args...);
        case kBlendSoftLight:
            return Op<kBlendSoftLight>::Run(args...);
        case kBlendDifference:
            return Op<kBlendDifference>::Run(args...);
        case kBlendExclusion:
            return Op<kBlendExclusion>::Run(args...);
        default:
            return Op<kBlendNormal>::Run(args...);
    }
}

template <int32_t Mode>
struct ChannelOp {
    static float Run(float cb, float cs) { return Blend<Mode>(cb, cs); }
};

template <int32_t Mode>
struct PixelOp {
    static uint32_t Run(uint32_t source, uint32_t backdrop) {
        if constexpr (Mode == kBlendNormal) {
            (void)backdrop;
            // The source replaces the backdrop even where it is translucent; the row version
            // composites instead.
            return source;
        } else {
            return BlendPixelOf<Mode>(source, backdrop);
        }
    }
};

template <int32_t Mode>
struct RowOp {
    static bool Run(const uint32_t* source, uint32_t* backdrop, size_t count) {
        if constexpr (Mode == kBlendNormal) {
            // Any other mode composites normally: source over backdrop.
            for (size_t i = 0; i < count; ++i) {
                uint32_t s = source[i];
                // What the source leaves of the backdrop: a source alpha of 128 gives it a weight
                // of 127.
                uint32_t inverse = 255 - (s >> 24);
                uint32_t d = backdrop[i];
                uint32_t result = 0;
                for (int shift = 0; shift <= 24; shift += 8) {
                    uint32_t c =
                        ((s >> shift) & 0xFF) + Pixels::MultiplyByte((d >> shift) & 0xFF, inverse);
                    // Without the limit, a sum above 255, as from a source whose colour exceeds
                    // its alpha, would carry into the next channel.
                    result |= (c > 255 ? 255u : c) << shift;
                }
                backdrop[i] = result;
            }
        } else {
            BlendRowOf<Mode>(source, backdrop, count);
        }
        return true;
    }
};

}  // namespace

float BlendChannel(int32_t mode, float cb, float cs) {
    return Dispatch<ChannelOp>(mode, cb, cs);
}

uint32_t BlendPixel(int32_t mode, uint32_t source, uint32_t backdrop) {
    return Dispatch<PixelOp>(mode, source, backdrop);
}

void BlendRowPremultiplied(int32_t mode, const uint32_t* source, uint32_t* backdrop, size_t count) {
    Dispatch<RowOp>(mode, source, backdrop, count);
}

}  // namespace Graphics
