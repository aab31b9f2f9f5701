#pragma once

#include <array>

#include "engine/fonts/standard_fonts.h"

namespace Core {

// The builders of the standard faces, one per table slot. Each returns its finished record;
// they fail only when memory runs out.
StandardFontMetrics BuildTimesRoman();
StandardFontMetrics BuildTimesBold();
StandardFontMetrics BuildTimesItalic();
StandardFontMetrics BuildTimesBoldItalic();
StandardFontMetrics BuildHelvetica();
StandardFontMetrics BuildHelveticaBold();
StandardFontMetrics BuildHelveticaObliqueDescription();
StandardFontMetrics BuildHelveticaBoldObliqueDescription();
StandardFontMetrics BuildCourierDescription();
StandardFontMetrics BuildCourierBoldDescription();
StandardFontMetrics BuildCourierObliqueDescription();
StandardFontMetrics BuildCourierBoldObliqueDescription();
StandardFontMetrics BuildSymbolDescription();
StandardFontMetrics BuildZapfDingbatsDescription();

using StandardFontBuilder = StandardFontMetrics (*)();

// The builders in table order; the start-up table calls them in this order.
inline constexpr std::array<StandardFontBuilder, kStandardFaceCount> Standard14DescriptorBuilders{
    &BuildTimesRoman,
    &BuildTimesBold,
    &BuildTimesItalic,
    &BuildTimesBoldItalic,
    &BuildHelvetica,
    &BuildHelveticaBold,
    &BuildHelveticaObliqueDescription,
    &BuildHelveticaBoldObliqueDescription,
    &BuildCourierDescription,
    &BuildCourierBoldDescription,
    &BuildCourierObliqueDescription,
    &BuildCourierBoldObliqueDescription,
    &BuildSymbolDescription,
    &BuildZapfDingbatsDescription,
};

}  // namespace Core
