#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "convert/base_style_manager.h"
#include "convert/excel/excel_objects.h"

namespace Converter::ExcelConverter {

// The font of a number cell, and the format that shows its number as the page did: string
// cells carry their font in their rich text.
struct NumberStyle {
    NumberStyle(std::u16string fontName, uint32_t colour, float fontSize,
                std::u16string numberFormat = {})
        : fontName(std::move(fontName)),
          colour(colour),
          fontSize(fontSize),
          numberFormat(std::move(numberFormat)) {}
    std::u16string fontName;
    // 0xRRGGBB.
    uint32_t colour;
    // Points.
    float fontSize;
    // Empty for the general format.
    std::u16string numberFormat;
};

// A worksheet cell's style: fill and borders, alignment, indent, rotation, and the font of a
// number. Number fonts compare by identity, so no two number cells share a style.
struct CellStyle : BaseCellStyle<CellRecord> {
    CellStyle() = default;
    explicit CellStyle(const CellRecord& cell);
    bool operator==(const CellStyle& other) const;
    size_t Hash() const;

    int32_t verticalAlignment = TextObject::kTop;
    int32_t horizontalAlignment = TextObject::kLeft;
    int32_t indent = 0;
    // Whole degrees.
    int32_t rotation = 0;
    std::shared_ptr<NumberStyle> numberStyle;
};

// The styles of a workbook's cells, named "s0", "s1"... as they are first met.
class StyleManager final : public BaseStyleManager<CellRecord, CellStyle> {
public:
    // The Styles element: the default style, then each registered one in its order.
    std::u16string WriteStyles() const;

protected:
    CellStyle MakeStyle(const CellRecord& cell) const override { return CellStyle(cell); }
    std::u16string GetStylePrefix() const override;
};

// The parts of one style's element.
void WriteAlignment(std::u16string& out, const CellStyle& style);
void WriteInterior(std::u16string& out, const CellStyle& style);
void WriteBorders(std::u16string& out, const CellStyle& style);
void WriteFont(std::u16string& out, const CellStyle& style);
void WriteNumberFormat(std::u16string& out, const CellStyle& style);
std::u16string GetVerticalWord(const CellStyle& style);
std::u16string GetHorizontalWord(const CellStyle& style);

}  // namespace Converter::ExcelConverter
