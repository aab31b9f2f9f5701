#pragma once

#include <cstdint>
#include <string>

namespace Converter::WordConverter {

// The Word writers' units, all in single precision with 28.35 points to the centimetre.
float PointsToTwips(float points);
// Rounded to whole twips: floor(x × 566.92914 + 0.5).
float CentimetresToTwips(float centimetres);
float TwipsToCentimetres(float twips);
float CentimetresToPoints(float centimetres);
float PointsToCentimetres(float points);

// A number of the run, paragraph and section writers: fixed with five decimals in the 2003
// dialect; in a package, where these attributes hold whole numbers, rounded half away from
// zero.
std::u16string FormatWordNumber(float value, bool openXml);

// x rounded to n decimals, halves away from zero; the power of ten is built in float.
float RoundToDecimals(float x, int n);

// Property n (from 1) is bit n - 1 of the mask; n = 0 sets nothing and tests false.
void SetPropertyBit(uint32_t& mask, int n);
bool IsPropertyBitSet(uint32_t mask, int n);

}  // namespace Converter::WordConverter
