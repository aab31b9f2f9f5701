#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/geometry/size.h"

namespace Core {

// One named paper size, in millimetres.
struct PaperSize {
    int32_t id = -1;
    float width = 0.0f;
    float height = 0.0f;
    std::u16string name;
};

// One page-margin preset of the ribbon: the command that applies it and the four margins in
// inches, in the order the page-margin command passes them on.
struct MarginPreset {
    int32_t index = 0;
    int32_t commandId = 0;
    std::array<float, 4> margins{};
};

// The units of the paper-size lookups.
enum PaperUnit : int32_t { kPaperPoints = 0, kPaperInches = 1, kPaperMillimetres = 2 };

inline constexpr size_t kPaperSizeCount = 118;

// The table, ids 0 to 117 in order.
const std::array<PaperSize, kPaperSizeCount>& GetPaperSizeTable();

// (width, height) in the unit: points rounded to whole numbers, inches to two decimals,
// millimetres as stored; (0, 0) for an id the table does not hold or another unit.
Math::Size GetPaperSize(int32_t id, int32_t unit);
// "612 x 791.99 pt", 8.5" x 11" or "210 x 297 mm"; empty for an id the table does not hold or
// another unit.
std::u16string GetPaperSizeText(int32_t id, int32_t unit);
// Copies of the first row with the id, or with exactly the name (case-sensitive). A row that is
// not there comes back with id -1, which no row has, size 0 x 0 and no name.
PaperSize FindPaperById(int32_t id);
PaperSize FindPaperByName(const std::u16string& name);
// The preset the command applies; every field 0 for another command.
MarginPreset FindMarginPreset(int32_t commandId);

}  // namespace Core
