#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "colour/color_space.h"

namespace Core {

// An Indexed colour space: one component, an index into a table of colours of its base space.
// This holds what the image conversions read: the highest index (the palette size minus 1),
// the lookup table (palette size times the base's component count bytes) and the base space.
class ColorSpaceIndexed final : public ColorSpace {
public:
    ColorSpaceIndexed(std::shared_ptr<ColorSpace> base, int32_t highestIndex,
                      std::vector<uint8_t> lookupTable);

    int32_t GetSpaceKind() const override { return kIndexed; }
    // An Indexed space has no profile of its own.
    std::shared_ptr<IccProfile> GetProfile() const override { return nullptr; }
    int32_t GetComponentCount() const override { return 1; }
    // 0 to the highest index.
    float GetMinimum(int32_t component) const override;
    float GetMaximum(int32_t component) const override;
    std::vector<float> GetDefaultColor() const override { return {0.0f}; }

    const std::shared_ptr<ColorSpace>& GetBase() const noexcept { return base_; }
    int32_t GetHighestIndex() const noexcept { return highestIndex_; }
    const std::vector<uint8_t>& GetLookupTable() const noexcept { return lookupTable_; }
    // The base components of palette entry `index`, clamped to 0 ... highest index; an entry
    // beyond the end of a short table reads as zero bytes.
    std::vector<float> LookUp(int64_t index) const;

private:
    std::shared_ptr<ColorSpace> base_;
    int32_t highestIndex_;
    std::vector<uint8_t> lookupTable_;
};

}  // namespace Core
