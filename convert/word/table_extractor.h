#pragma once

#include <cstdint>
#include <memory>

#include "convert/preprocessing/table_extractor.h"
#include "convert/word/extracted_object.h"
#include "convert/word/text_extractor.h"

namespace Converter::WordConverter {

// A recognised table as a Word table: the grid of its cells' edges, each cell at its upper
// left position with its spans, its outer borders and fill; a cell over several rows starts a
// vertical merge whose continuations below it carry its side borders, its fill and, in the
// last row, its bottom border.
class TableExtractor final
    : public Preprocessing::TableExtractor<TableObject, TextObject, TextExtractor> {
public:
    using Preprocessing::TableExtractor<TableObject, TextObject, TextExtractor>::TableExtractor;

    std::shared_ptr<TableObject> Extract(Core::Table& region, const Math::Matrix& page,
                                         int32_t rotation) {
        return CreateTableObject(region, page, rotation);
    }

    void ApplyCellFormat(TableObject& object, Core::Cell& cell,
                         const Preprocessing::CellPosition& position, const Math::Matrix& page,
                         int32_t rotation) override;
};

}  // namespace Converter::WordConverter
