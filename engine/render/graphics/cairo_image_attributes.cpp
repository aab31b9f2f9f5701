/*
 * Recolours ARGB pixels in place. The setters store the data of one step each and raise the
 * generation counter, so whoever keeps recoloured pixels can compare counters to see that they are
 * stale. Apply then takes each pixel through the steps that are set, and CairoImageAttributes
 * passes its calls on to the shared ColorAdjustments.
 */
#include "engine/render/graphics/cairo_image_attributes.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

void ColorAdjustments::SetColorKey(uint32_t low, uint32_t high) {
    keyEnabled_ = true;
    keyLow_ = low;
    keyHigh_ = high;
    ++generation_;
}

void ColorAdjustments::SetColorMatrix(const ColorMatrix& matrix) {
    matrixEnabled_ = true;
    matrix_ = matrix;
    ++generation_;
}

void ColorAdjustments::SetRemapTable(std::vector<ColorMapEntry> table) {
    // Stability matters: equal old colours keep their given order, so the unique below leaves the
    // first one. Apply's binary search relies on the sorting.
    std::stable_sort(
        table.begin(), table.end(),
        [](const ColorMapEntry& a, const ColorMapEntry& b) { return a.first < b.first; });
    table.erase(std::unique(table.begin(), table.end(),
                            [](const ColorMapEntry& a, const ColorMapEntry& b) {
                                return a.first == b.first;
                            }),
                table.end());
    remap_ = std::move(table);
    ++generation_;
}

namespace {

bool InKeyRange(uint32_t pixel, uint32_t low, uint32_t high) {
    // Blue, green, red; both bounds are inclusive.
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = (pixel >> shift) & 0xFF;
        if (c < ((low >> shift) & 0xFF) || c > ((high >> shift) & 0xFF)) {
            return false;
        }
    }
    return true;
}

uint32_t ToByte(float v) {
    // Written as a negation so that NaN gives 0 too and does not reach lround.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    return static_cast<uint32_t>(std::lround(v * 255.0f));
}

}  // namespace

void ColorAdjustments::Apply(uint32_t* pixels, size_t count) const {
    const float scale = 1.0f / 255.0f;
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        if (keyEnabled_ && InKeyRange(p, keyLow_, keyHigh_)) {
            pixels[i] = p & 0x00FFFFFFu;
            continue;
        }
        if (!remap_.empty()) {
            // The whole pixel is compared, alpha included.
            auto it = std::lower_bound(
                remap_.begin(), remap_.end(), p,
                [](const ColorMapEntry& e, uint32_t value) { return e.first < value; });
            if (it != remap_.end() && it->first == p) {
                p = it->second;
            }
        }
        if (matrixEnabled_) {
            float in[4] = {((p >> 16) & 0xFF) * scale, ((p >> 8) & 0xFF) * scale,
                           (p & 0xFF) * scale, (p >> 24) * scale};
            float out[4];
            for (int j = 0; j < 4; ++j) {
                // Row 4 is an offset on the 0 to 1 scale: 0.2 adds 51 to a byte.
                out[j] = in[0] * matrix_.m[0][j] + in[1] * matrix_.m[1][j] +
                         in[2] * matrix_.m[2][j] + in[3] * matrix_.m[3][j] + matrix_.m[4][j];
            }
            p = (ToByte(out[3]) << 24) | (ToByte(out[0]) << 16) | (ToByte(out[1]) << 8) |
                ToByte(out[2]);
        }
        pixels[i] = p;
    }
}

void CairoImageAttributes::SetColorKey(uint32_t low, uint32_t high) {
    adjustments_->SetColorKey(low, high);
}

void CairoImageAttributes::SetColorMatrix(const ColorMatrix& matrix) {
    adjustments_->SetColorMatrix(matrix);
}

void CairoImageAttributes::SetRemapTable(std::vector<ColorMapEntry> table) {
    adjustments_->SetRemapTable(std::move(table));
}

}  // namespace Graphics
