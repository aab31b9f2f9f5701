#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "convert/excel/excel_objects.h"
#include "convert/preprocessing/text_range.h"
#include "convert/run_box_adjuster.h"
#include "engine/base/geometry/matrix.h"

namespace Converter {
class FontMapper;
}

namespace Converter::ExcelConverter {

// Makes worksheet text of the page's text: a text range becomes lines of runs, runs of one
// font, size and colour joined; and the text of one table cell is arranged in its cell: its
// objects joined into one from the top down, its alignment and indent inferred from where it
// stands, empty lines above it where it stands low, and whether it is a number.
class TextExtractor {
public:
    // An empty mapper leaves the runs' boxes as the page gives them.
    explicit TextExtractor(std::shared_ptr<FontMapper> fontMapper)
        : boxes_(std::move(fontMapper)) {}

    std::shared_ptr<ExtractedObject> Extract(const Preprocessing::TextRange& range,
                                             const Math::Matrix& pageTransform, int32_t rotation);
    // `cell` in centimetres, its top the upper edge.
    void ArrangeCellText(std::vector<std::shared_ptr<TextObject>>& texts,
                         const Math::Rectangle& cell) const;

    // The steps, for the tests.
    // `cell` tells which lines the page broke where a word had room (the lines of a paragraph
    // are joined by a space when the cell is written); none without one.
    static void JoinCellTextObjects(std::vector<std::shared_ptr<TextObject>>& texts,
                                    const Math::Rectangle& cell = Math::Rectangle());
    // Whether the first word of `next` would have fitted after a line that ends at `lineRight`
    // in a line ending at `rightLimit`.
    static bool BreaksBefore(const TextObject& next, float lineRight, float rightLimit);
    static void SetHorizontalAlignment(TextObject& text, const Math::Rectangle& cell);
    static bool ComputeIndent(TextObject& text, const Math::Rectangle& cell);
    static bool SetVerticalAlignment(TextObject& text, const Math::Rectangle& cell);
    static void AddTopSpacing(TextObject& text, const Math::Rectangle& cell);
    static bool DetectNumber(const TextObject& text);
    // The same font name, size and fill colour.
    static bool IsSameRunFont(const Preprocessing::TextRun& a, const Preprocessing::TextRun& b);

private:
    void FillTextLines(TextObject& text, const Preprocessing::TextRange& range,
                       const Math::Matrix& pageTransform);

    RunBoxAdjuster boxes_;
};

}  // namespace Converter::ExcelConverter
