/*
 * Removes from a list the tables that stretch across the page in width or height, unless their
 * text lines up in columns over several rows.
 */
#include "convert/excel/page_bands.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace Converter::ExcelConverter {

namespace {

constexpr float kEdgePoints = 2.0f;
constexpr float kEdgeShare = 0.01f;

// Whether [low, high] reaches both ends of [start, end], whichever way either runs.
bool ReachesBothEnds(float low, float high, float start, float end) {
    const float from = std::min(start, end);
    const float to = std::max(start, end);
    // The larger tolerance wins: a side of 600 allows 6 at each end, a side of 100 allows 2 rather
    // than 1.
    const float slack = std::max(kEdgePoints, kEdgeShare * (to - from));
    return std::min(low, high) <= from + slack && std::max(low, high) >= to - slack;
}

}  // namespace

bool SpansThePage(const Core::Table& table, const Math::Rectangle& page) {
    const Math::Rectangle& box = table.GetPosition();
    // A page without a positive size matches no table, so nothing is dropped for it.
    if (page.Width() <= 0.0f || page.Height() <= 0.0f)
        return false;
    return ReachesBothEnds(box.left, box.right, page.left, page.right) ||
           ReachesBothEnds(box.bottom, box.top, page.bottom, page.top);
}

bool HoldsRowsOfText(Core::Table& table) {
    std::vector<Core::Cell*> cells;
    table.CollectCells(cells);
    // The left edges of the cells with text, row by row (a row is the cells of one top edge).
    std::map<float, std::set<float>> rows;
    for (const Core::Cell* cell : cells) {
        if (!cell->textBlocks.empty())
            rows[cell->rect.top].insert(cell->rect.left);
    }
    // Counts the rows in which two given left edges occur together. Three rows with text at 10 and
    // 50 are enough; rows with a single text cell form no pair.
    std::map<std::pair<float, float>, int> shared;
    for (const auto& [top, lefts] : rows) {
        for (auto first = lefts.begin(); first != lefts.end(); ++first) {
            for (auto second = std::next(first); second != lefts.end(); ++second) {
                if (++shared[{*first, *second}] >= 3)
                    return true;
            }
        }
    }
    return false;
}

void DropPageBands(std::vector<TableEntry>& tables, const Math::Rectangle& page) {
    // Entries without a table are kept.
    std::erase_if(tables, [&](const TableEntry& entry) {
        return entry.table != nullptr && SpansThePage(*entry.table, page) &&
               !HoldsRowsOfText(*entry.table);
    });
}

}  // namespace Converter::ExcelConverter
