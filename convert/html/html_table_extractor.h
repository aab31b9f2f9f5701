#pragma once

#include "convert/html/html_objects.h"
#include "convert/html/html_text_extractor.h"
#include "convert/preprocessing/table_extractor.h"

namespace Converter::HtmlConverter {

// An HTML table's grid: every position a recognised cell covers gets a record of its own with
// the cell's outer borders and fill, no spans and no text.
class TableExtractor final
    : public Preprocessing::TableExtractor<TableObject, TextObject, TextExtractor> {
public:
    using Preprocessing::TableExtractor<TableObject, TextObject, TextExtractor>::TableExtractor;

    void ApplyCellFormat(TableObject& object, Core::Cell& cell,
                         const Preprocessing::CellPosition& position,
                         const Math::Matrix& pageTransform, int32_t rotation) override;
};

}  // namespace Converter::HtmlConverter
