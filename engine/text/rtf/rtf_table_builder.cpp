/*
 * Turns the sorted-out runs of a table copy into one RTF document. Build runs the steps in a fixed
 * order: the fonts and colours are gathered while the groups still hold their items, then FillRow
 * drains each group band by band into rows, and the column boundaries are measured from those
 * finished rows. Assembly comes last, because the boundaries apply to the rows of all groups
 * alike, so columns line up from page to page.
 */
#include "engine/text/rtf/rtf_table_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/document/defaults/fixed_texts.h"
#include "platform/fonts/text_extent.h"

namespace Core {

// At least one column is kept, because FillRow clamps to 0..columnCount_ - 1 and std::clamp needs
// a range that is not reversed.
RTFTableBuilder::RTFTableBuilder(std::vector<TablePhraseGroup>& groups, const CPhrase* firstPhrase,
                                 const CPhrase* lastPhrase, const PhraseGlyph* firstChar,
                                 const PhraseGlyph* lastChar, int32_t columns)
    : RTFBuilder(firstPhrase, lastPhrase, firstChar, lastChar),
      groups_(groups),
      columnCount_(std::max(columns, 1)) {}

std::string RTFTableBuilder::Build() {
    SortItems();
    CollectFontsAndColors();
    BuildRows();
    BuildCellBounds();
    AssembleDocument();
    return document_;
}

// Highest top first, so FillRow can take the front item as the start of a band; items with equal
// tops keep their order.
void RTFTableBuilder::SortItems() {
    for (TablePhraseGroup& group : groups_) {
        std::stable_sort(group.items.begin(), group.items.end(),
                         [](const TablePhraseItem& a, const TablePhraseItem& b) {
                             return a.rect.top > b.rect.top;
                         });
    }
}

void RTFTableBuilder::CollectFontsAndColors() {
    std::vector<CPhrase*> phrases;
    for (const TablePhraseGroup& group : groups_) {
        for (const TablePhraseItem& item : group.items)
            phrases.push_back(item.phrase);
    }
    RTFBuilder::CollectFontsAndColors(phrases);
}

void RTFTableBuilder::BuildRows() {
    for (TablePhraseGroup& group : groups_) {
        while (!group.items.empty()) {
            RTFTableRow row(columnCount_);
            FillRow(group, row);
            row.SplitLines();
            row.AlignCells();
            rows_.push_back(std::move(row));
        }
    }
}

// The group must not be empty, since front() is read at once. The first item is copied out before
// the erase that would destroy it.
void RTFTableBuilder::FillRow(TablePhraseGroup& group, RTFTableRow& row) {
    const auto column = [this](const TablePhraseItem& item) {
        return std::clamp(item.column, 0, columnCount_ - 1);
    };
    TablePhraseItem first = group.items.front();
    group.items.erase(group.items.begin());
    row.AddItem(column(first), first);
    float top = first.rect.top;
    float bottom = first.rect.bottom;
    bool added = true;
    // Passes repeat until one adds nothing: in an unsorted group a later item can widen the band
    // to reach one already passed over.
    while (added && !group.items.empty()) {
        added = false;
        std::vector<TablePhraseItem> left;
        for (TablePhraseItem& item : group.items) {
            if (item.rect.bottom > top || item.rect.top < bottom) {
                left.push_back(std::move(item));
                continue;
            }
            // Touching counts as overlapping: the band grows to hold the item.
            top = std::max(top, item.rect.top);
            bottom = std::min(bottom, item.rect.bottom);
            row.AddItem(column(item), item);
            added = true;
        }
        group.items = std::move(left);
    }
}

// A column without text in any row has width 0 and so repeats the boundary before it.
void RTFTableBuilder::BuildCellBounds() {
    std::vector<float> widths;
    for (int32_t c = 0; c < columnCount_; ++c) {
        float widest = 0.0f;
        for (const RTFTableRow& row : rows_)
            widest = std::max(widest, row.GetColumnWidth(c, measurer_));
        widths.push_back(widest);
    }
    cellBounds_ = CellBounds(widths);
}

std::vector<std::string> RTFTableBuilder::CellBounds(const std::vector<float>& widths) {
    std::vector<std::string> bounds;
    int64_t x = 0;
    for (const float width : widths) {
        // 10 % wider than the widest text, the product in extended precision.
        x += static_cast<int64_t>(
            std::trunc(static_cast<long double>(width) * static_cast<long double>(1.1f)));
        bounds.push_back(GetFixedTexts().rtf.cellBoundary + std::to_string(x));
    }
    return bounds;
}

void RTFTableBuilder::AssembleDocument() {
    const RtfFragments& fragments = GetFixedTexts().rtf;
    document_ = fragments.tableOpening + GetFontTable() + GetColorTable();
    for (const RTFTableRow& row : rows_)
        document_ += row.ToRTF(*this, cellBounds_);
    document_ += fragments.tableClosing;
}

}  // namespace Core
