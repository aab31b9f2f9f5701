/*
 * Answers lookups in the paper-size table and the margin presets by scanning them from the front.
 * Sizes are stored in millimetres as floats and converted in double, then rounded: GetPaperSize
 * gives whole points, while GetPaperSizeText keeps two decimals, so the two can differ for one
 * paper. A failed lookup gives a default value instead of raising.
 */
#include "engine/document/paper_sizes/paper_size.h"

#include <charconv>
#include <cmath>

namespace Core {

namespace {

// Millimetres to points as the paper sizes were always shown: Letter is 612 x 792 and A4
// 595 x 842 with it, not quite 72 / 25.4.
constexpr double kPointsPerMillimetre = 2.834627;
constexpr double kMillimetresPerInch = 25.4;

// The second number is the command id that FindMarginPreset matches.
constexpr std::array<MarginPreset, 4> kMarginPresets = {{
    {0, 2607, {1.18f, 0.79f, 0.59f, 0.79f}},
    {1, 2608, {0.5f, 0.5f, 0.5f, 0.5f}},
    {2, 2609, {0.75f, 1.0f, 0.75f, 1.0f}},
    {3, 2610, {2.0f, 1.0f, 2.0f, 1.0f}},
}};

// The pointer leads into the table itself, which GetPaperSizeTable hands out by reference; null
// when no row has the id.
const PaperSize* Find(int32_t id) {
    for (const PaperSize& paper : GetPaperSizeTable()) {
        if (paper.id == id)
            return &paper;
    }
    return nullptr;
}

// Halves away from zero, as std::round does.
double ToHundredths(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Up to six significant digits without trailing zeros, whatever the locale.
std::u16string Format(double value) {
    char buffer[32];
    // Six digits also hide the float's error: 215.9f widened to double is about 215.899994 and
    // prints as 215.9.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::u16string(buffer, end) : std::u16string();
}

}  // namespace

Math::Size GetPaperSize(int32_t id, int32_t unit) {
    const PaperSize* paper = Find(id);
    // An unknown id and a row stored as 0 x 0 look the same here; GetPaperSizeText tells them
    // apart, with empty text for the first only.
    if (paper == nullptr)
        return Math::Size();
    const double width = paper->width;
    const double height = paper->height;
    switch (unit) {
        case kPaperPoints:
            return Math::Size(static_cast<float>(std::round(width * kPointsPerMillimetre)),
                              static_cast<float>(std::round(height * kPointsPerMillimetre)));
        case kPaperInches:
            return Math::Size(static_cast<float>(ToHundredths(width / kMillimetresPerInch)),
                              static_cast<float>(ToHundredths(height / kMillimetresPerInch)));
        case kPaperMillimetres:
            return Math::Size(paper->width, paper->height);
        default:
            return Math::Size();
    }
}

std::u16string GetPaperSizeText(int32_t id, int32_t unit) {
    const PaperSize* paper = Find(id);
    if (paper == nullptr)
        return {};
    const double width = paper->width;
    const double height = paper->height;
    switch (unit) {
        case kPaperPoints:
            // For Letter, 215.9 mm gives 611.996, shown as 612, and 279.4 mm gives 791.995, just
            // under the half, shown as 791.99 where GetPaperSize rounds to 792.
            return Format(ToHundredths(width * kPointsPerMillimetre)) + u" x " +
                   Format(ToHundredths(height * kPointsPerMillimetre)) + u" pt";
        case kPaperInches:
            return Format(ToHundredths(width / kMillimetresPerInch)) + u"\" x " +
                   Format(ToHundredths(height / kMillimetresPerInch)) + u"\"";
        case kPaperMillimetres:
            return Format(width) + u" x " + Format(height) + u" mm";
        default:
            return {};
    }
}

PaperSize FindPaperById(int32_t id) {
    const PaperSize* paper = Find(id);
    return paper != nullptr ? *paper : PaperSize();
}

PaperSize FindPaperByName(const std::u16string& name) {
    for (const PaperSize& paper : GetPaperSizeTable()) {
        // Compares the whole name, so trailing blanks in a row's name count.
        if (paper.name == name)
            return paper;
    }
    return PaperSize();
}

MarginPreset FindMarginPreset(int32_t commandId) {
    for (const MarginPreset& preset : kMarginPresets) {
        if (preset.commandId == commandId)
            return preset;
    }
    // Its index 0 is also that of the first preset, so only commandId tells a miss from a match.
    return MarginPreset();
}

}  // namespace Core
