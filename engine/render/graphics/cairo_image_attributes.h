#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/graphics/image_attributes.h"

namespace Graphics {

// The adjustments themselves, shared by copies of the attributes: applied in the order colour
// key, remap table, colour matrix, to straight (not premultiplied) ARGB pixels.
class ColorAdjustments {
public:
    bool IsEmpty() const { return !keyEnabled_ && remap_.empty() && !matrixEnabled_; }
    uint64_t Generation() const { return generation_; }

    void SetColorKey(uint32_t low, uint32_t high);
    void SetColorMatrix(const ColorMatrix& matrix);
    void SetRemapTable(std::vector<ColorMapEntry> table);

    void Apply(uint32_t* pixels, size_t count) const;

private:
    bool keyEnabled_ = false;
    uint32_t keyLow_ = 0;
    uint32_t keyHigh_ = 0;
    bool matrixEnabled_ = false;
    ColorMatrix matrix_{};
    std::vector<ColorMapEntry> remap_;  // sorted by old colour, first entry of a colour kept
    uint64_t generation_ = 0;
};

class CairoImageAttributes : public ImageAttributes {
public:
    CairoImageAttributes() : adjustments_(std::make_shared<ColorAdjustments>()) {}

    void SetColorKey(uint32_t low, uint32_t high) override;
    void SetColorMatrix(const ColorMatrix& matrix) override;
    void SetRemapTable(std::vector<ColorMapEntry> table) override;

    const std::shared_ptr<ColorAdjustments>& GetAdjustments() const { return adjustments_; }

private:
    std::shared_ptr<ColorAdjustments> adjustments_;
};

}  // namespace Graphics
