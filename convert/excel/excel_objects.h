#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/excel/cell_number.h"
#include "convert/preprocessing/table_object.h"
#include "convert/preprocessing/text_run.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::ExcelConverter {

class StyleManager;

// What a page of the Excel conversion is made of; each exports itself into the workbook in
// the page's order.
class ExtractedObject {
public:
    virtual ~ExtractedObject() = default;
    // Appends what the object adds to the workbook: a worksheet text, its cells' styles.
    virtual void Export(std::vector<std::u16string>& worksheets, StyleManager& styles) = 0;

protected:
    ExtractedObject() = default;
};

// One visual line of a text object: its runs from left to right, its height in centimetres (0
// while open, and for empty lines put in as spacing) and whether a paragraph of the source ends
// with it. The lines of one paragraph are where the page wrapped its text, not breaks of its
// own.
struct TextLine {
    std::vector<Preprocessing::TextRun> lineRuns;
    float lineHeight = 0.0f;
    bool paragraphEnd = false;
};

// The text of a text block as a worksheet cell holds it: lines of styled runs, and how the
// cell shows it. It exports nothing by itself: text reaches the workbook in table cells.
class TextObject final : public ExtractedObject {
public:
    // 0 top, 1 centre, 2 bottom.
    enum VerticalAlignment : int32_t { kTop = 0, kMiddle = 1, kBottom = 2 };
    // 1 centre, 3 left, 4 right.
    enum HorizontalAlignment : int32_t { kCentre = 1, kLeft = 3, kRight = 4 };

    // `bounds` has its upper edge, the smaller y, in its top.
    TextObject(const Math::Rectangle& bounds, float angle) : bounds(bounds), angle(angle) {}

    void Export(std::vector<std::u16string>&, StyleManager&) override {}

    std::vector<TextLine>& GetTextLines() noexcept { return textLines; }
    const std::vector<TextLine>& GetTextLines() const noexcept { return textLines; }
    const Math::Rectangle& GetBounds() const noexcept { return bounds; }
    int32_t GetIndent() const noexcept { return indent; }
    int32_t GetVerticalAlignment() const noexcept { return verticalAlignment; }
    int32_t GetHorizontalAlignment() const noexcept { return horizontalAlignment; }
    bool IsNumber() const noexcept { return isNumber; }
    void SetNumber() noexcept { isNumber = true; }
    // Marks the text a number, read as the table's notation reads it.
    void SetNumber(CellNumber read) {
        isNumber = true;
        number = std::move(read);
    }
    // The number it shows, when it is one and was read (an empty value otherwise).
    const CellNumber& GetNumber() const noexcept { return number; }
    // The cell's Data element.
    void WriteCellData(std::u16string& out) const;

    std::vector<TextLine> textLines;
    Math::Rectangle bounds;
    // Degrees against the page as it is shown.
    float angle;
    // 0 for none.
    int32_t indent = 0;
    int32_t verticalAlignment = kTop;
    int32_t horizontalAlignment = kLeft;
    bool isNumber = false;
    CellNumber number;
};

// A recognised table; its export is one worksheet.
class TableObject final : public ExtractedObject, public Preprocessing::TableObject<TextObject> {
public:
    explicit TableObject(const Math::Rectangle& bounds)
        : Preprocessing::TableObject<TextObject>(bounds) {}

    // A worksheet when the table has cells, nothing otherwise.
    void Export(std::vector<std::u16string>& worksheets, StyleManager& styles) override;
};

using CellRecord = Preprocessing::Cell<TextObject>;

}  // namespace Converter::ExcelConverter
