#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/rtf/rtf_builder.h"
#include "engine/text/rtf/rtf_table_row.h"
#include "engine/text/rtf/text_table_exporter.h"
#include "platform/fonts/text_extent.h"

namespace Core {

// The RTF half of the copy as table: the page groups' runs cut into bands of overlapping runs,
// the columns sized by their widest text on the screen (10 % wider), one RTF document of
// table rows. The groups are sorted and emptied.
class RTFTableBuilder : public RTFBuilder {
public:
    RTFTableBuilder(std::vector<TablePhraseGroup>& groups, const CPhrase* firstPhrase,
                    const CPhrase* lastPhrase, const PhraseGlyph* firstChar,
                    const PhraseGlyph* lastChar, int32_t columns);

    // Sorts, collects the fonts and colours, builds the bands and the cell boundaries and
    // assembles the document; once.
    std::string Build();

    void SortItems();
    void CollectFontsAndColors();
    void BuildRows();
    // Moves one band of the group's items, the highest and every one that overlaps the band as
    // it grows, into the row.
    void FillRow(TablePhraseGroup& group, RTFTableRow& row);
    void BuildCellBounds();
    void AssembleDocument();

    // The "\cellx" words of columns of the given widest texts: each boundary the one before
    // plus 1.1 times the width, truncated.
    static std::vector<std::string> CellBounds(const std::vector<float>& widths);

    const std::vector<RTFTableRow>& GetRows() const noexcept { return rows_; }
    const std::vector<std::string>& GetCellBounds() const noexcept { return cellBounds_; }

private:
    std::vector<TablePhraseGroup>& groups_;
    std::vector<RTFTableRow> rows_;
    int32_t columnCount_;
    std::vector<std::string> cellBounds_;
    std::string document_;
    Platform::TextExtentMeasurer measurer_;
};

}  // namespace Core
