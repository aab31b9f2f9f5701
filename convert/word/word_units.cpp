/*
 * Converts between points, centimetres and twips, renders numbers for the two output dialects and
 * keeps property flags in a 32-bit mask.
 */
#include "convert/word/word_units.h"

#include <cmath>

#include "convert/number_format.h"

namespace Converter::WordConverter {

namespace {

constexpr float kTwipsPerCentimetre = 566.92914f;
constexpr float kPointsPerCentimetre = 28.35f;

float RoundHalfAway(float y) {
    return y >= 0 ? std::floor(y + 0.5f) : std::ceil(y - 0.5f);
}

}  // namespace

float PointsToTwips(float points) {
    return points * 20.0f;
}

float CentimetresToTwips(float centimetres) {
    // 1 cm gives floor(567.43) = 567. A negative half goes up here, -2.5 to -2, where
    // RoundHalfAway gives -3.
    return std::floor(centimetres * kTwipsPerCentimetre + 0.5f);
}

float TwipsToCentimetres(float twips) {
    return twips / kTwipsPerCentimetre;
}

float CentimetresToPoints(float centimetres) {
    return centimetres * kPointsPerCentimetre;
}

float PointsToCentimetres(float points) {
    return points / kPointsPerCentimetre;
}

std::u16string FormatWordNumber(float value, bool openXml) {
    if (openXml)
        return FormatInteger(std::llround(static_cast<double>(value)));
    return FormatFixed(value, 5);
}

float RoundToDecimals(float x, int n) {
    float p = 1.0f;
    for (int i = 0; i < n; ++i)
        p *= 10.0f;
    // With x = -1.25 and n = 1 this is RoundHalfAway(-12.5) = -13, so -1.3.
    return RoundHalfAway(x * p) / p;
}

void SetPropertyBit(uint32_t& mask, int n) {
    // Keeps the shift within 0 to 31; shifting a 32-bit value by 32 is undefined.
    if (n >= 1 && n <= 32)
        mask |= uint32_t{1} << (n - 1);
}

bool IsPropertyBitSet(uint32_t mask, int n) {
    return n >= 1 && n <= 32 && (mask & (uint32_t{1} << (n - 1))) != 0;
}

}  // namespace Converter::WordConverter
