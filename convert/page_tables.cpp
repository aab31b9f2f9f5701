/*
 * A page's elements are turned into tables with text in their cells and free text beside them.
 * ExtractPageTables runs the stages in a fixed order: extraction fills the wrappers and text
 * groups, detection fills the context's tables, one record is made per cell, text is dealt out to
 * the records, and the clean-up finishes the tables. The records point into the tables, so they
 * are built after detection. Text that no cell takes goes to the free text, so a page without
 * tables still yields its text.
 */
#include "convert/page_tables.h"

#include <mutex>
#include <optional>
#include <utility>

#include "convert/cell_text_clean_up.h"
#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/table_detection.h"
#include "engine/analysis/tables/text_block_builder.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/vector_image.h"

namespace Converter {

void ExtractPageTables(PageContext& context, OwnedParts& ownedParts,
                       const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser,
                       const PageTablesProgress& progress) {
    // The lock is optional because content without a page has no lock to take; when taken, it is
    // held until the function returns.
    std::optional<std::lock_guard<std::recursive_mutex>> lock;
    if (context.page != nullptr)
        lock.emplace(context.page->GetContentLock());
    // The extractor fills these through pointers. The wrappers are needed again after detection,
    // for the z-orders and the clean-up.
    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    int32_t vectorWrappers = 0;
    Core::ObjectsForTableExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
    if (context.page != nullptr)
        extractor.SetPageBox(context.page->GetCropBox());
    extractor.VisitSequence(context.elements);
    // When detection is skipped there are no tables and so no records, and the text groups go to
    // the free text as a whole.
    if (vectorWrappers != 0 && wrappers.size() < Core::kMaxTableDetectionObjects)
        FindTables(wrappers, context, groups);
    CellRecordList records = BuildCellRecords(context.tables);
    AssignTextToCells(groups, context.freeText, records, progress);
    FinishTables(wrappers, context.tables, records, context.freeText, analyser);
}

void FindTables(const Core::ElementWrapperList& wrappers, PageContext& context,
                const std::vector<Core::TextGroupMap>& groups) {
    Core::TableList found;
    Core::DetectTables(wrappers, found, context.elements, groups);
    // An outer table is entered before its nested ones. MoveTextIntoCells relies on this order, as
    // it gives text to the first cell that fits.
    for (const std::shared_ptr<Core::Table>& table : found) {
        context.tables.push_back({table, GetTableZOrder(*table, wrappers)});
        Core::TableList nested;
        Core::CollectNestedTables(*table, nested);
        for (const std::shared_ptr<Core::Table>& inner : nested)
            context.tables.push_back({inner, GetTableZOrder(*inner, wrappers)});
    }
}

int32_t GetTableZOrder(const Core::Table& table, const Core::ElementWrapperList& wrappers) {
    if (table.GetSource() == nullptr)
        return 0;
    for (const std::shared_ptr<Core::ElementWrapper>& wrapper : wrappers) {
        // A wrapper of another kind gives null here and is passed over.
        const auto* vector = dynamic_cast<const Core::VectorImageWrapper*>(wrapper.get());
        if (vector != nullptr &&
            static_cast<const Core::PageElement*>(vector->element) == table.GetSource())
            return vector->id;
    }
    return 0;
}

CellRecordList BuildCellRecords(const std::vector<TableEntry>& tables) {
    CellRecordList records;
    for (const TableEntry& entry : tables) {
        std::vector<std::pair<Core::Cell*, Core::Item*>> cells;
        // The table itself is passed as the parent to start from; the collected pairs name the
        // holder of each cell.
        entry.table->CollectCellsWithParents(cells, entry.table.get());
        for (const auto& [cell, parent] : cells)
            records.push_back(CellRecord{parent, cell, entry.zOrder, -1, {}, {}});
    }
    return records;
}

void MoveTextIntoCells(Core::TextStorePool& group, CellRecordList& records) {
    for (auto store = group.begin(); store != group.end();) {
        const Math::Rectangle bounds = (*store)->GetTextBounds();
        CellRecord* holder = nullptr;
        // The first match wins. Text inside a nested table also lies in the enclosing cell, whose
        // record comes earlier, so the enclosing cell gets it.
        for (CellRecord& record : records) {
            if (record.cell->rect.ContainsRectangle(bounds)) {
                holder = &record;
                break;
            }
        }
        // Text that crosses a cell's edge fits no cell and stays in the group for the free text.
        if (holder == nullptr) {
            ++store;
            continue;
        }
        const int32_t id = (*store)->id;
        // The starting -1 would win every minimum, so the first id replaces it; the maximum below
        // needs no such check. Ids 7 and then 4 give first 4 and last 7.
        holder->firstTextId = holder->firstTextId == -1 ? id : std::min(holder->firstTextId, id);
        holder->lastTextId = std::max(holder->lastTextId, id);
        holder->texts.push_back(std::move(*store));
        // The slot was emptied by the move and has to leave the group, since what remains there is
        // built into free text.
        store = group.erase(store);
    }
}

void BuildCellTexts(const Core::TextGroupKey& key, CellRecordList& records,
                    const PageTablesProgress& progress, float share, float& done) {
    for (CellRecord& record : records) {
        if (record.texts.empty())
            continue;
        // firstTextId carries over from earlier groups. With ids 5 and then 9 in two groups, both
        // add to the blocks under 5; a later id 3 opens a new entry.
        std::vector<Core::TextBlock>& blocks = record.blocks[record.firstTextId];
        Core::TextStorePool pool(record.texts.begin(), record.texts.end());
        Core::BuildCellTextBlocks(key, pool, blocks, progress, share, done);
        // Cleared so that the next group does not build the same texts again.
        record.texts.clear();
    }
}

void AssignTextToCells(std::vector<Core::TextGroupMap>& groups,
                       std::vector<Core::TextBlock>& freeText, CellRecordList& records,
                       const PageTablesProgress& progress) {
    if (groups.empty())
        return;
    // Each map gets an equal part of the 100 percent: 25 for each of four maps.
    const float share = 100.0f / static_cast<float>(groups.size());
    float done = 0.0f;
    for (Core::TextGroupMap& map : groups) {
        for (auto& [key, group] : map) {
            MoveTextIntoCells(group, records);
            // The free text counts as one more part when some is left. With four records and a
            // share of 25, each step is 25 / 5 = 5. No records and no text left would otherwise
            // divide by zero.
            const size_t parts = records.size() + (group.empty() ? 0 : 1);
            const float substep = parts == 0 ? share : share / static_cast<float>(parts);
            BuildCellTexts(key, records, progress, substep, done);
            if (!group.empty())
                Core::BuildCellTextBlocks(key, group, freeText, progress, substep, done);
        }
    }
}

}  // namespace Converter
