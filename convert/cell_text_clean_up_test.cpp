#include "convert/cell_text_clean_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/page_tables.h"
#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter {
namespace {

using Core::Testing::BoxBlock;

std::shared_ptr<Core::Cell> MakeCell(float left, float bottom, float right, float top) {
    return std::make_shared<Core::Cell>(
        Math::Rectangle(left, top, right, bottom), Core::ElementRefSet(),
        std::make_shared<Core::OneParamBorder>(Core::BorderParams()), Core::CellBackground());
}

// One row of `columns` cells 5 wide, the first holding a block.
std::shared_ptr<Core::Table> RowTable(int columns) {
    auto table = std::make_shared<Core::Table>(Math::Point(0, 0));
    auto row = std::make_shared<Core::Row>(Math::Rectangle(0, 10, 5.0f * columns, 0));
    for (int c = 0; c < columns; ++c)
        row->AddChild(MakeCell(5.0f * c, 0, 5.0f * (c + 1), 10));
    static_cast<Core::Cell&>(*row->GetChild(0)).textBlocks.push_back(BoxBlock(1, 1, 4, 9));
    table->AddChild(row);
    return table;
}

TEST(DissolveWideTablesTest, MoreDistinctEdgesThanTheLimitAllowsDissolveTheTable) {
    struct Case {
        int columns;
        bool nestedColumn;
        bool kept;
    };
    // Limit 63: 64 distinct x values stay, 65 go; a nested table's cells count too.
    const Case cases[] = {
        {63, false, true}, {64, false, false}, {62, true, true}, {63, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + (c.nestedColumn ? " with nested" : ""));
        std::vector<TableEntry> tables{{RowTable(c.columns), 3}};
        if (c.nestedColumn) {
            std::vector<Core::Cell*> cells;
            tables[0].table->CollectCells(cells);
            auto inner = std::make_shared<Core::Table>(Math::Point(0, 0));
            inner->AddChild(MakeCell(0, 0, 2.5f, 10));
            inner->AddChild(MakeCell(2.5f, 0, 5, 10));
            cells[0]->nestedTables.push_back(inner);
        }
        std::vector<Core::TextBlock> freeText;
        DissolveWideTables(tables, freeText, 63);
        EXPECT_EQ(tables.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(freeText.size(), c.kept ? 0u : 1u);
    }
}

TEST(RemoveTablesWithoutTextTest, OnlyTablesWithCellTextStay) {
    auto empty = RowTable(2);
    std::vector<Core::Cell*> cells;
    empty->CollectCells(cells);
    cells[0]->textBlocks.clear();
    std::vector<TableEntry> tables{{empty, 0}, {RowTable(2), 1}, {RowTable(1), 2}};
    RemoveTablesWithoutText(tables);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].zOrder, 1);
    EXPECT_EQ(tables[1].zOrder, 2);
}

TEST(RemoveCoveredCellTextTest,
     ObstaclesCountFromTheTableToTheTextOrTheCellsLastTextBothEndsIncluded) {
    struct Case {
        int32_t zOrder;
        int32_t textId;
        int32_t obstacleId;
        bool leaves;
        // The cell's last text, where its blocks were built of texts up to a later one.
        int32_t lastTextId = -1;
    };
    const Case cases[] = {
        {2, 6, 4, true},    {2, 6, 2, true},    {2, 6, 6, true},
        {2, 6, 1, false},   {2, 6, 7, false},   {6, 2, 4, true},  // text drawn before the table
        {2, 6, 8, true, 9}, {2, 6, 9, true, 9}, {2, 6, 10, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.obstacleId));
        auto cell = MakeCell(0, 0, 100, 100);
        CellRecordList records;
        records.push_back(CellRecord{nullptr, cell.get(), c.zOrder, c.textId, {}, {}});
        records.back().lastTextId = c.lastTextId;
        records.back().blocks[c.textId] = {BoxBlock(10, 10, 40, 20), BoxBlock(10, 60, 40, 70)};
        ObstacleMap obstacles{{c.obstacleId, Math::Rectangle(30, 25, 50, 15)}};
        std::vector<Core::TextBlock> freeText;
        RemoveCoveredCellText(records, obstacles, freeText);
        EXPECT_EQ(freeText.size(), c.leaves ? 1u : 0u);
        EXPECT_EQ(records.back().blocks[c.textId].size(), c.leaves ? 1u : 2u)
            << "the block the obstacle misses stays";
    }
}

TEST(MoveTextIntoCellsTest, AStoreTwoCellsHoldGoesToTheFirstRecord) {
    Core::Testing::ContentPage page;
    page.Load("BT /F1 8 Tf 20 20 Td (held) Tj ET BT /F1 8 Tf 20 200 Td (free) Tj ET");
    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    OwnedParts parts;
    int32_t vectors = 0;
    Core::ObjectsForTableExtractor extractor(&groups, &wrappers, &parts, &vectors);
    extractor.VisitSequence(page.Sequence());
    ASSERT_EQ(groups.size(), 1u);
    Core::TextStorePool& pool = groups[0].begin()->second;
    ASSERT_EQ(pool.size(), 2u);
    auto outer = MakeCell(0, 0, 100, 100);
    auto inner = MakeCell(10, 10, 90, 90);
    auto half = MakeCell(0, 0, 30, 100);
    CellRecordList records;
    records.push_back(CellRecord{nullptr, half.get(), 0, -1, {}, {}});
    records.push_back(CellRecord{nullptr, outer.get(), 0, -1, {}, {}});
    records.push_back(CellRecord{nullptr, inner.get(), 0, -1, {}, {}});
    MoveTextIntoCells(pool, records);
    ASSERT_EQ(pool.size(), 1u) << "the store no cell holds stays";
    auto record = records.begin();
    EXPECT_TRUE(record->texts.empty()) << "holds only part of the text";
    ++record;
    ASSERT_EQ(record->texts.size(), 1u);
    EXPECT_EQ(record->firstTextId, record->texts[0]->id);
    EXPECT_TRUE((++record)->texts.empty());
}

}  // namespace
}  // namespace Converter
