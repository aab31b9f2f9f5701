/*
 * Turns a palette index into a colour of the base space: LookUp copies the entry's bytes out of
 * the table and lets the base space decode them.
 */
#include "colour/color_space_indexed.h"

#include <algorithm>
#include <utility>

namespace Core {

ColorSpaceIndexed::ColorSpaceIndexed(std::shared_ptr<ColorSpace> base, int32_t highestIndex,
                                     std::vector<uint8_t> lookupTable)
    : base_(std::move(base)), highestIndex_(highestIndex), lookupTable_(std::move(lookupTable)) {}

float ColorSpaceIndexed::GetMinimum(int32_t /*component*/) const {
    return 0.0f;
}

float ColorSpaceIndexed::GetMaximum(int32_t /*component*/) const {
    return static_cast<float>(highestIndex_);
}

std::vector<float> ColorSpaceIndexed::LookUp(int64_t index) const {
    if (!base_) {
        return {};
    }
    const int32_t count = std::max(base_->GetComponentCount(), 0);
    std::vector<uint8_t> entry(static_cast<size_t>(count), 0);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int64_t clamped = std::clamp<int64_t>(index, 0, std::max(highestIndex_, 0));
    // With a 3-component base, index 2 starts at byte 6; a table of 7 bytes gives that byte and
    // two zeros.
    const size_t offset = static_cast<size_t>(clamped) * static_cast<size_t>(count);
    for (size_t i = 0; i < entry.size() && offset + i < lookupTable_.size(); ++i) {
        entry[i] = lookupTable_[offset + i];
    }
    return base_->DecodeComponents(entry.data());
}

}  // namespace Core
