#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry/rectangle.h"

namespace Core {

class CPhrase;
class PhraseGlyph;

// One selected run of a copy as table, in the space of its page turned upright.
struct TablePhraseItem {
    // The run's box and start point turned by minus the page's rotation.
    TablePhraseItem(CPhrase* phrase, int32_t rotation);
    TablePhraseItem(CPhrase* phrase, const Math::Rectangle& rect, float baseline)
        : phrase(phrase), rect(rect), baseline(baseline) {}

    CPhrase* phrase = nullptr;
    // -1 until the columns are found.
    int32_t column = -1;
    Math::Rectangle rect;
    float baseline = 0.0f;
};

// The selected runs of one page.
struct TablePhraseGroup {
    void Reset(int32_t page, int32_t pageRotation) {
        items.clear();
        pageIndex = page;
        rotation = pageRotation;
    }

    std::vector<TablePhraseItem> items;
    int32_t pageIndex = -1;
    int32_t rotation = 0;
};

// Disjoint ranges on the x axis: the horizontal extents of the runs, merged where they meet.
class ColumnRanges {
public:
    // Merges the rectangle's extent with every range it overlaps (touching counts).
    void AddRange(const Math::Rectangle& rectangle);
    // Stable, by left end.
    void SortByLeft();
    // Numbers the items' columns from the left: ranges less than 0.3 apart are one column.
    // Answers the number of columns (1 without items).
    int32_t AssignColumns(std::vector<TablePhraseGroup>& groups) const;

    const std::vector<std::pair<float, float>>& Ranges() const noexcept { return ranges_; }

private:
    std::vector<std::pair<float, float>> ranges_;
};

// The copy of selected text as a table: columns found from the runs' horizontal extents, lines
// from their baselines; the plain text has a tab after every column and a line feed after
// every line, the RTF a table (RTFTableBuilder). The groups are used up by one export.
class TextTableExporter {
public:
    // std::invalid_argument when there is no group, or the first or the last group is empty.
    TextTableExporter(std::vector<TablePhraseGroup>& groups, const PhraseGlyph* firstChar,
                      const PhraseGlyph* lastChar);

    void Export(std::u16string& text, std::string& rtf);

    static std::u16string BuildPlainText(std::vector<TablePhraseGroup>& groups,
                                         const CPhrase* firstPhrase, const PhraseGlyph* firstChar,
                                         const PhraseGlyph* lastChar, int32_t columns);

private:
    std::vector<TablePhraseGroup>& groups_;
    CPhrase* firstPhrase_ = nullptr;
    CPhrase* lastPhrase_ = nullptr;
    const PhraseGlyph* firstChar_;
    const PhraseGlyph* lastChar_;
};

}  // namespace Core
