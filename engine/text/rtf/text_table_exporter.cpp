/*
 * Exports selected runs as a table, once as plain text and once as RTF. Each run's box is first
 * turned upright, the horizontal extents of all runs are merged into separate ranges, and the gaps
 * between these decide the columns. The column numbers are stored in the items, where both outputs
 * read them. The plain text finds its lines by baseline, whereas the RTF builder forms bands from
 * the rectangles.
 */
#include "engine/text/rtf/text_table_exporter.h"

#include <algorithm>
#include <stdexcept>

#include "engine/document/defaults/fixed_texts.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/rtf/rtf_table_builder.h"

namespace Core {

namespace {

// The negative angle undoes the given rotation, so that lines run horizontally and columns can be
// read from left and right.
Math::Matrix Upright(int32_t rotation) {
    Math::Matrix turn;
    turn.Rotate(-static_cast<float>(rotation), false);
    return turn;
}

}  // namespace

TablePhraseItem::TablePhraseItem(CPhrase* run, int32_t rotation) : phrase(run) {
    const Math::Matrix turn = Upright(rotation);
    rect = run->GetBoundingBox();
    turn.TransformRectangle(rect);
    // Turning can swap opposite edges, and the later comparisons rely on left and right, top and
    // bottom being in order.
    rect.Normalize();
    Math::Point reference = run->TransformDirection(run->GetOrigin());
    turn.TransformPoint(reference);
    baseline = reference.y;
}

// Keeps the stored ranges free of overlap by absorbing each one the new range meets. Ends that
// just touch count as meeting: 0 to 10 and 10 to 20 become 0 to 20.
void ColumnRanges::AddRange(const Math::Rectangle& rectangle) {
    std::pair<float, float> range(rectangle.left, rectangle.right);
    for (size_t i = 0; i < ranges_.size();) {
        const auto& other = ranges_[i];
        if (other.second < range.first || other.first > range.second) {
            ++i;
            continue;
        }
        // The new range takes over both ends before the erase, as other refers to the element
        // being removed.
        range.first = std::min(range.first, other.first);
        range.second = std::max(range.second, other.second);
        ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
    ranges_.push_back(range);
}

void ColumnRanges::SortByLeft() {
    std::stable_sort(ranges_.begin(), ranges_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Needs the ranges sorted by left, since only neighbours are compared. With 0 to 10, 10.1 to 20
// and 50 to 60, the gap of 0.1 is bridged and the gap of 30 closes column 0 at 0 to 20; the result
// is 2 columns. Without ranges it is 1.
int32_t ColumnRanges::AssignColumns(std::vector<TablePhraseGroup>& groups) const {
    int32_t column = 0;
    if (!ranges_.empty()) {
        float start = ranges_.front().first;
        float right = ranges_.front().second;
        for (size_t i = 1; i < ranges_.size(); ++i) {
            const float left = ranges_[i].first;
            if (left - right >= 0.3f) {
                for (TablePhraseGroup& group : groups) {
                    for (TablePhraseItem& item : group.items) {
                        if (item.rect.left >= start && item.rect.right <= right)
                            item.column = column;
                    }
                }
                start = left;
                ++column;
            }
            right = ranges_[i].second;
        }
    }
    // The loop above numbers a column only when a gap ends it, so the last column is still open
    // here. Its items are recognised by the -1 they still carry.
    for (TablePhraseGroup& group : groups) {
        for (TablePhraseItem& item : group.items) {
            if (item.column == -1)
                item.column = column;
        }
    }
    return column + 1;
}

TextTableExporter::TextTableExporter(std::vector<TablePhraseGroup>& groups,
                                     const PhraseGlyph* firstChar, const PhraseGlyph* lastChar)
    : groups_(groups), firstChar_(firstChar), lastChar_(lastChar) {
    // A copy that touches no run has nothing to export; it is refused before anything changes.
    if (groups.empty() || groups.front().items.empty() || groups.back().items.empty())
        throw std::invalid_argument("a copy as table needs runs in its first and last group");
    // Taken now, because Export reorders the items and finally empties the groups.
    firstPhrase_ = groups.front().items.front().phrase;
    lastPhrase_ = groups.back().items.back().phrase;
}

void TextTableExporter::Export(std::u16string& text, std::string& rtf) {
    // One set of ranges for all groups, so that a column means the same on each page.
    ColumnRanges ranges;
    for (const TablePhraseGroup& group : groups_) {
        for (const TablePhraseItem& item : group.items)
            ranges.AddRange(item.rect);
    }
    ranges.SortByLeft();
    const int32_t columns = ranges.AssignColumns(groups_);
    text = BuildPlainText(groups_, firstPhrase_, firstChar_, lastChar_, columns);
    // After the plain text: the table builder empties the groups.
    RTFTableBuilder builder(groups_, firstPhrase_, lastPhrase_, firstChar_, lastChar_, columns);
    rtf = builder.Build();
}

std::u16string TextTableExporter::BuildPlainText(std::vector<TablePhraseGroup>& groups,
                                                 const CPhrase* firstPhrase,
                                                 const PhraseGlyph* firstChar,
                                                 const PhraseGlyph* lastChar, int32_t columns) {
    std::u16string text;
    std::vector<std::u16string> cells(static_cast<size_t>(std::max(columns, 1)));
    const RtfFragments& fragments = GetFixedTexts().rtf;
    // Writes an end mark for empty cells too, so each line has the same number of cells, and
    // clears them for the next line.
    const auto flush = [&]() {
        for (std::u16string& cell : cells) {
            text += cell;
            text += fragments.plainCellEnd;
            cell.clear();
        }
        text += fragments.plainRowEnd;
    };
    // Sorts the caller's items in place, highest baseline first.
    for (TablePhraseGroup& group : groups) {
        std::stable_sort(group.items.begin(), group.items.end(),
                         [](const TablePhraseItem& a, const TablePhraseItem& b) {
                             return a.baseline > b.baseline;
                         });
        if (group.items.empty())
            continue;
        float baseline = group.items.front().baseline;
        float tolerance = group.items.front().phrase->GetBoundingBox().Height() / 10.0f;
        for (const TablePhraseItem& item : group.items) {
            // A line keeps the baseline of its first run and allows a tenth of that run's height.
            // For a height of 10 and a baseline of 100, 99.2 stays on the line and 98.9 opens the
            // next.
            if (item.baseline < baseline - tolerance) {
                flush();
                tolerance = item.phrase->GetBoundingBox().Height() / 10.0f;
                baseline = item.baseline;
            }
            std::u16string& cell =
                cells.at(static_cast<size_t>(std::clamp(item.column, 0, columns - 1)));
            const bool first = item.phrase == firstPhrase;
            // In the first run, glyphs before firstChar are skipped; the other runs are taken from
            // their start.
            bool taking = !first;
            for (const std::unique_ptr<PhraseGlyph>& glyph : item.phrase->GetChars()) {
                if (first && glyph.get() == firstChar)
                    taking = true;
                // A glyph without a character code becomes a space, except in the first run, where
                // it goes through AppendText.
                if (taking && glyph->unicode == 0 && !first)
                    cell.push_back(u' ');
                else if (taking)
                    glyph->AppendText(cell);
                // Tested after appending, so the last selected glyph is included.
                if (glyph.get() == lastChar)
                    break;
            }
        }
        // The loop writes a line only when the next one begins, so the group's last line is
        // written here and no line runs on into the next group.
        flush();
    }
    return text;
}

}  // namespace Core
