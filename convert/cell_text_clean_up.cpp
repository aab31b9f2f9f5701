#include "convert/cell_text_clean_up.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "convert/cell_text_layer_builder.h"
#include "engine/analysis/tables/cell_text_splitter.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/vector_image.h"

namespace Converter {

namespace {

// Every block of the cell: text ids in order, blocks in order.
std::vector<Core::TextBlock*> CellBlocks(CellRecord& record) {
    std::vector<Core::TextBlock*> blocks;
    for (auto& [id, list] : record.blocks) {
        for (Core::TextBlock& block : list)
            blocks.push_back(&block);
    }
    return blocks;
}

// Copies the blocks the test picks to the free text and erases them, keeping the others' order.
template <class Leaves>
void TakeOut(std::vector<Core::TextBlock>& blocks, std::vector<Core::TextBlock>& freeText,
             Leaves leaves) {
    auto keep = blocks.begin();
    for (auto block = blocks.begin(); block != blocks.end(); ++block) {
        if (leaves(*block))
            freeText.push_back(*block);
        else if (keep != block)
            *keep++ = std::move(*block);
        else
            ++keep;
    }
    blocks.erase(keep, blocks.end());
}

void AppendCellText(Core::Table& table, std::vector<Core::TextBlock>& freeText) {
    std::vector<Core::Cell*> cells;
    table.CollectCells(cells);
    for (const Core::Cell* cell : cells)
        freeText.insert(freeText.end(), cell->textBlocks.begin(), cell->textBlocks.end());
}

// A path that fills an area hides what it is drawn over; a rule does not.
bool Paints(const Core::VectorImage& path) {
    const int32_t paint = path.GetPaintOperation();
    return paint >= Core::VectorImage::Fill && paint <= Core::VectorImage::CloseEvenOddFillStroke;
}

}  // namespace

void FinishTables(const Core::ElementWrapperList& wrappers, std::vector<TableEntry>& tables,
                  CellRecordList& records, std::vector<Core::TextBlock>& freeText,
                  const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser) {
    FilterCellText(records, freeText, *analyser);
    RemoveCoveredCellText(records, CollectObstacles(wrappers, tables), freeText,
                          CollectOtherTablesPaths(wrappers, tables));
    LayerCellText(records, freeText);
    SubdivideCellText(records, freeText, analyser);
    RemoveTablesWithoutText(tables);
    if (analyser->HasColumnLimit())
        DissolveWideTables(tables, freeText, analyser->GetColumnLimit());
    if (!analyser->KeepsCellText())
        MoveCellTextToPage(tables, freeText);
}

void FilterCellText(CellRecordList& records, std::vector<Core::TextBlock>& freeText,
                    Core::BaseCellTextParamAnalyser& analyser) {
    for (CellRecord& record : records) {
        for (auto& [id, blocks] : record.blocks)
            analyser.TakeOutBlocks(blocks, freeText);
    }
}

ObstacleMap CollectObstacles(const Core::ElementWrapperList& wrappers,
                             const std::vector<TableEntry>& tables) {
    Core::ElementRefSet elements;
    for (const TableEntry& entry : tables)
        entry.table->CollectElements(elements, false);
    std::set<const Core::VectorImage*> paths;
    for (Core::PageElement* element : elements) {
        if (const auto* path = dynamic_cast<const Core::VectorImage*>(element))
            paths.insert(path);
    }
    ObstacleMap obstacles;
    for (const std::shared_ptr<Core::ElementWrapper>& wrapper : wrappers)
        wrapper->StoreBounds(obstacles, paths);
    return obstacles;
}

TablePathMap CollectOtherTablesPaths(const Core::ElementWrapperList& wrappers,
                                     const std::vector<TableEntry>& tables) {
    Core::ElementRefSet all;
    for (const TableEntry& entry : tables)
        entry.table->CollectElements(all, false);
    TablePathMap paths;
    for (const TableEntry& entry : tables) {
        Core::ElementRefSet own;
        entry.table->CollectElements(own, false);
        ObstacleMap others;
        for (const std::shared_ptr<Core::ElementWrapper>& wrapper : wrappers) {
            const auto* vector = dynamic_cast<const Core::VectorImageWrapper*>(wrapper.get());
            if (vector != nullptr && Paints(*vector->element) && all.contains(vector->element) &&
                !own.contains(vector->element))
                others[vector->id] = vector->GetBoundingBox();
        }
        if (others.empty())
            continue;
        std::vector<Core::Cell*> cells;
        entry.table->CollectCells(cells);
        for (const Core::Cell* cell : cells)
            paths[cell] = others;
    }
    return paths;
}

void RemoveCoveredCellText(CellRecordList& records, const ObstacleMap& obstacles,
                           std::vector<Core::TextBlock>& freeText,
                           const TablePathMap& otherTables) {
    static const ObstacleMap kNone;
    for (CellRecord& record : records) {
        const auto found = otherTables.find(record.cell);
        const ObstacleMap& tablePaths = found == otherTables.end() ? kNone : found->second;
        for (auto& [textId, blocks] : record.blocks) {
            const int32_t lo = std::min(record.zOrder, textId);
            const int32_t hi = std::max({record.zOrder, textId, record.lastTextId});
            const auto covers = [lo, hi](const ObstacleMap& map, const Math::Rectangle& box) {
                return std::any_of(
                    map.lower_bound(lo), map.upper_bound(hi),
                    [&box](const auto& obstacle) { return obstacle.second.Intersects(box); });
            };
            TakeOut(blocks, freeText, [&](const Core::TextBlock& block) {
                const Math::Rectangle box = block.GetBoundingBox();
                return covers(obstacles, box) || covers(tablePaths, box);
            });
        }
    }
}

void LayerCellText(CellRecordList& records, std::vector<Core::TextBlock>& freeText) {
    for (CellRecord& record : records) {
        const std::vector<Core::TextBlock*> items = CellBlocks(record);
        if (items.empty())
            continue;
        std::vector<Core::TextBlock*> kept;
        CellTextLayerBuilder builder(items, kept);
        builder.Build();
        if (kept.size() == items.size())
            continue;
        const std::unordered_set<const Core::TextBlock*> stays(kept.begin(), kept.end());
        for (auto& [id, blocks] : record.blocks) {
            TakeOut(blocks, freeText,
                    [&](const Core::TextBlock& block) { return !stays.contains(&block); });
        }
    }
}

void SubdivideCellText(CellRecordList& records, std::vector<Core::TextBlock>& freeText,
                       const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser) {
    for (CellRecord& record : records) {
        std::vector<Core::TextBlock*> blocks = CellBlocks(record);
        if (blocks.empty())
            continue;
        Core::CellTextSplitter splitter(record.cell, record.parent, blocks, freeText, analyser);
        splitter.Decompose(0);
    }
}

void RemoveTablesWithoutText(std::vector<TableEntry>& tables) {
    std::erase_if(tables, [](const TableEntry& entry) { return !entry.table->HasText(); });
}

void DissolveWideTables(std::vector<TableEntry>& tables, std::vector<Core::TextBlock>& freeText,
                        int32_t limit) {
    std::erase_if(tables, [&](const TableEntry& entry) {
        std::vector<Math::Rectangle> rectangles;
        entry.table->CollectCellRectangles(rectangles);
        std::set<float> xs;
        for (const Math::Rectangle& rectangle : rectangles) {
            xs.insert(rectangle.left);
            xs.insert(rectangle.right);
        }
        if (xs.empty() || static_cast<int64_t>(xs.size()) - 1 <= limit)
            return false;
        AppendCellText(*entry.table, freeText);
        return true;
    });
}

void MoveCellTextToPage(std::vector<TableEntry>& tables, std::vector<Core::TextBlock>& freeText) {
    for (const TableEntry& entry : tables) {
        std::vector<Core::Cell*> cells;
        entry.table->CollectCells(cells);
        for (Core::Cell* cell : cells) {
            freeText.insert(freeText.end(), std::make_move_iterator(cell->textBlocks.begin()),
                            std::make_move_iterator(cell->textBlocks.end()));
            cell->textBlocks.clear();
        }
    }
}

}  // namespace Converter
