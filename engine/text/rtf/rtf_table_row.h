#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/text/rtf/text_table_exporter.h"

namespace Platform {
class TextExtentMeasurer;
}

namespace Core {

class CPhrase;
class RTFBuilder;

// One cell of one column of a band of the table copy.
class RTFTableCell {
public:
    enum Kind : int32_t {
        kText = 0,
        kEmpty = 1,       // a filler
        kMergeStart = 2,  // a text cell that starts a vertical merge
        kMerged = 3,      // the continuation of a vertical merge
    };

    // No items, the null rectangle.
    explicit RTFTableCell(int32_t kind) : kind_(kind) { rect_.SetNull(); }
    // A text cell over the items: their rectangles united.
    explicit RTFTableCell(std::vector<TablePhraseItem> items);

    // "\clvmgf" or "\clvmrg" for the merge kinds, else empty.
    std::string GetMergeKeyword() const;
    // "{\cell}" for a filler or a continuation; else "{", the runs' groups, "\cell}".
    std::string ToRTF(const RTFBuilder& builder) const;
    std::vector<CPhrase*> GetPhrases() const;
    void SetKind(int32_t kind) noexcept { kind_ = kind; }
    int32_t GetKind() const noexcept { return kind_; }
    const Math::Rectangle& GetRect() const noexcept { return rect_; }
    const std::vector<TablePhraseItem>& GetItems() const noexcept { return items_; }

private:
    std::vector<TablePhraseItem> items_;
    Math::Rectangle rect_;
    int32_t kind_ = kText;
};

// One horizontal band of the table copy: the runs that overlap vertically, cut into lines per
// column and aligned on the band's common heights, written as one RTF row per interval between
// them, lines that span several intervals as vertically merged cells.
class RTFTableRow {
public:
    explicit RTFTableRow(int32_t columns);

    void AddItem(int32_t column, const TablePhraseItem& item);
    // Each column's items into text lines: an item whose top lies below the line's first
    // item's bottom opens the next.
    void SplitLines();
    // The tops and bottoms of all cells, highest first, those within 0.3 below a kept one
    // merged into it.
    std::set<float, std::greater<float>> CollectLevels() const;
    // Every column gets one cell per interval between levels: fillers where it has no text,
    // merges where a line spans several; all columns as long as the longest.
    void AlignCells();
    // The widest of the column's cells in twips; 0 without cells.
    float GetColumnWidth(int32_t column, Platform::TextExtentMeasurer& measurer) const;
    // The screen width in twips of the runs' texts one after the other, each in its font at
    // the height of its effective size. Throws CCore_Exception 86 when a font cannot measure.
    static float GetPhrasesWidth(const std::vector<CPhrase*>& phrases,
                                 Platform::TextExtentMeasurer& measurer);
    // One "\trowd\trautofit1" ... "\row" per level interval; nothing when the first column
    // holds no cell.
    std::string ToRTF(const RTFBuilder& builder, const std::vector<std::string>& bounds) const;

    const std::vector<std::vector<RTFTableCell>>& GetColumnCells() const noexcept {
        return columnCells_;
    }

private:
    std::vector<std::vector<TablePhraseItem>> columnItems_;
    std::vector<std::vector<RTFTableCell>> columnCells_;
};

}  // namespace Core
