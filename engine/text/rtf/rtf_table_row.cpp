/*
 * Holds one band of the table and cuts it into cells that fit a grid. Items are added per column
 * from the top down, SplitLines makes text cells of them, and AlignCells then pads and merges
 * until the columns have equal length. Width measuring and ToRTF read the resulting cells, so they
 * belong after those two steps. A cell's position in its column's vector is its RTF row, which is
 * why fillers are real cells.
 */
#include "engine/text/rtf/rtf_table_row.h"

#include <cmath>
#include <iterator>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/defaults/fixed_texts.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/rtf/rtf_builder.h"
#include "platform/fonts/text_extent.h"

namespace Core {

namespace {

// Used both to thin out the levels and to match a cell's top to a level; the two must agree,
// because a top that was merged away has to be found again at the level just above it.
constexpr float kLevelTolerance = 0.3f;

}  // namespace

RTFTableCell::RTFTableCell(std::vector<TablePhraseItem> items) : items_(std::move(items)) {
    if (!items_.empty()) {
        rect_ = items_.front().rect;
        for (size_t i = 1; i < items_.size(); ++i)
            rect_.Unite(items_[i].rect);
    } else {
        rect_.SetNull();
    }
}

std::string RTFTableCell::GetMergeKeyword() const {
    if (kind_ == kMergeStart)
        return "\\clvmgf";
    if (kind_ == kMerged)
        return "\\clvmrg";
    return {};
}

// A merge start writes its runs like a plain text cell. A continuation still writes an empty cell,
// so that the contents of a row match its boundaries in number.
std::string RTFTableCell::ToRTF(const RTFBuilder& builder) const {
    const RtfFragments& fragments = GetFixedTexts().rtf;
    if (kind_ == kEmpty || kind_ == kMerged)
        return fragments.emptyCell;
    std::string rtf = fragments.cellStart;
    for (const TablePhraseItem& item : items_)
        rtf += builder.GetPhraseRTF(*item.phrase, false);
    return rtf + fragments.cellEnd;
}

std::vector<CPhrase*> RTFTableCell::GetPhrases() const {
    std::vector<CPhrase*> phrases;
    for (const TablePhraseItem& item : items_)
        phrases.push_back(item.phrase);
    return phrases;
}

RTFTableRow::RTFTableRow(int32_t columns)
    : columnItems_(static_cast<size_t>(std::max(columns, 0))),
      columnCells_(static_cast<size_t>(std::max(columns, 0))) {}

// A column outside the range throws std::out_of_range through at().
void RTFTableRow::AddItem(int32_t column, const TablePhraseItem& item) {
    columnItems_.at(static_cast<size_t>(column)).push_back(item);
}

// Cells are appended, so this is meant to run once per row. It relies on the items arriving
// highest first.
void RTFTableRow::SplitLines() {
    for (size_t c = 0; c < columnItems_.size(); ++c) {
        const std::vector<TablePhraseItem>& items = columnItems_[c];
        if (items.empty())
            continue;
        std::vector<TablePhraseItem> line{items.front()};
        Math::Rectangle reference = items.front().rect;
        for (size_t i = 1; i < items.size(); ++i) {
            // The comparison is with the line's first item, not with the united rectangle. After
            // 100 to 90 and 95 to 85, an item with top 88 opens a new line although it overlaps
            // the second item; a top of exactly 90 would stay.
            if (items[i].rect.top < reference.bottom) {
                columnCells_[c].emplace_back(std::move(line));
                line = {items[i]};
                reference = items[i].rect;
            } else {
                line.push_back(items[i]);
            }
        }
        columnCells_[c].emplace_back(std::move(line));
    }
}

std::set<float, std::greater<float>> RTFTableRow::CollectLevels() const {
    std::set<float, std::greater<float>> levels;
    for (const std::vector<RTFTableCell>& column : columnCells_) {
        for (const RTFTableCell& cell : column) {
            levels.insert(cell.GetRect().top);
            levels.insert(cell.GetRect().bottom);
        }
    }
    // A value less than 0.3 below the last one kept merges into it.
    std::set<float, std::greater<float>> kept;
    for (const float level : levels) {
        // Measuring from the last kept level stops a chain of small steps from collapsing: of 100,
        // 99.8 and 99.5, the 99.8 is dropped, but 99.5 is compared with 100 and stays.
        if (kept.empty() || !(level > *std::prev(kept.end()) - kLevelTolerance))
            kept.insert(level);
    }
    return kept;
}

void RTFTableRow::AlignCells() {
    const std::set<float, std::greater<float>> levels = CollectLevels();
    const std::vector<float> values(levels.begin(), levels.end());
    for (std::vector<RTFTableCell>& cells : columnCells_) {
        size_t level = 0;  // w is values[level], u is values[level + 1]
        size_t e = 0;
        while (e < cells.size()) {
            // Copied, because the inserts below may reallocate the vector and shift the cells; for
            // the same reason the cell is tracked by index.
            const float top = cells[e].GetRect().top;
            const float bottom = cells[e].GetRect().bottom;
            // The cell that starts a merge, pending until a level cuts through this line.
            long pending = -1;
            size_t at = e;
            while (level + 1 < values.size() && values[level] > bottom) {
                const float w = values[level];
                const float u = values[level + 1];
                // The interval starts at this line's top. If it ends at the line's bottom, the
                // cell stays plain text; otherwise a merge may follow, which is settled at the
                // next level.
                if (top - kLevelTolerance < w && w < top + kLevelTolerance) {
                    if (u != bottom)
                        pending = static_cast<long>(at);
                } else if (w > top) {
                    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at),
                                 RTFTableCell(RTFTableCell::kEmpty));
                    ++at;
                } else {
                    // The level cuts through the line. Only the first cut marks the start cell,
                    // since pending is reset afterwards; later cuts just add continuations.
                    if (pending >= 0)
                        cells[static_cast<size_t>(pending)].SetKind(RTFTableCell::kMergeStart);
                    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                 RTFTableCell(RTFTableCell::kMerged));
                    ++at;
                    pending = -1;
                }
                ++level;
            }
            e = at + 1;
        }
        // Fillers for the intervals below the column's last line.
        while (level + 1 < values.size()) {
            cells.emplace_back(RTFTableCell::kEmpty);
            ++level;
        }
    }
    // Columns can still differ here: a line whose top equals its bottom takes up no interval but
    // does have a cell. ToRTF counts rows by the first column, so the lengths are evened out.
    size_t longest = 0;
    for (const std::vector<RTFTableCell>& cells : columnCells_)
        longest = std::max(longest, cells.size());
    for (std::vector<RTFTableCell>& cells : columnCells_) {
        while (cells.size() < longest)
            cells.emplace_back(RTFTableCell::kEmpty);
    }
}

// The runs of one cell are added up, as they stand side by side; cells compete for the maximum.
// Fillers and continuations hold no runs and count as 0.
float RTFTableRow::GetColumnWidth(int32_t column, Platform::TextExtentMeasurer& measurer) const {
    float widest = 0.0f;
    for (const RTFTableCell& cell : columnCells_.at(static_cast<size_t>(column)))
        widest = std::max(widest, GetPhrasesWidth(cell.GetPhrases(), measurer));
    return widest;
}

float RTFTableRow::GetPhrasesWidth(const std::vector<CPhrase*>& phrases,
                                   Platform::TextExtentMeasurer& measurer) {
    float total = 0.0f;
    for (const CPhrase* phrase : phrases) {
        std::string family = RTFBuilder::FontNameOf(*phrase);
        // The face name of a logical font holds 31 characters.
        if (family.size() > 31)
            family.resize(31);
        // The character height of the effective size, truncated to whole points, at the
        // screen's resolution.
        const float size = phrase->GetFontSize();
        // A size of 12.9 becomes 12 points, 120 tenths, and 96 * 120 / 720 = 16 pixels. An
        // infinite or NaN size gives 0.
        const double tenths = std::isfinite(size) ? std::trunc(std::fabs(size)) * 10.0 : 0.0;
        const int pixels = static_cast<int>(
            std::min(std::llround(Platform::TextExtentMeasurer::kPixelsPerInch * tenths / 720.0),
                     static_cast<long long>(1 << 20)));
        int64_t width = 0;
        if (!measurer.MeasureText(family, pixels, phrase->GetText(), width))
            CORE_THROW(CCore_Exception, 86, "GetTextExtentPoint ERROR");
        total += static_cast<float>(width);
    }
    // Pixels to twips, 1440 to the inch: 48 pixels at 96 per inch are 720 twips.
    return total / static_cast<float>(Platform::TextExtentMeasurer::kPixelsPerInch) * 1440.0f;
}

std::string RTFTableRow::ToRTF(const RTFBuilder& builder,
                               const std::vector<std::string>& bounds) const {
    if (columnCells_.empty() || columnCells_.front().empty())
        return {};
    const RtfFragments& fragments = GetFixedTexts().rtf;
    std::string rtf;
    const size_t rows = columnCells_.front().size();
    // RTF wants the cell definitions of a row before its contents, hence two passes over the
    // columns. The merge keyword must precede the boundary that closes its cell definition.
    for (size_t i = 0; i < rows; ++i) {
        rtf += fragments.rowStart;
        for (size_t j = 0; j < columnCells_.size(); ++j) {
            if (i < columnCells_[j].size())
                rtf += columnCells_[j][i].GetMergeKeyword();
            // There must be a boundary for each column; at() throws if the list is shorter.
            rtf += bounds.at(j);
        }
        for (const std::vector<RTFTableCell>& cells : columnCells_) {
            if (i < cells.size())
                rtf += cells[i].ToRTF(builder);
        }
        rtf += fragments.rowEnd;
    }
    return rtf;
}

}  // namespace Core
