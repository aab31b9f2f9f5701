#include "convert/word/table_extractor.h"

#include <gtest/gtest.h>

#include <memory>

#include "convert/preprocessing/page_transform.h"
#include "engine/analysis/tables/cell_border.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::WordConverter {
namespace {

constexpr float k = Preprocessing::kCentimetresPerPoint;

// Sides 0 left, 1 top, 2 right, 3 bottom with colours 1 to 4 and widths 1 to 4 points.
class SidedBorder final : public Core::CellBorder {
public:
    uint8_t HasBorder(int32_t) const override { return 1; }
    int32_t GetColor(int32_t side) const override { return side + 1; }
    float GetWidth(int32_t side) const override { return static_cast<float>(side + 1); }
    const Core::BorderParams& GetParams(int32_t) const override { return params_; }

private:
    Core::BorderParams params_;
};

// A cell of page space (y up) with the sided border and a grey fill.
std::shared_ptr<Core::Cell> CellAt(float left, float top, float right, float bottom) {
    return std::make_shared<Core::Cell>(Math::Rectangle(left, top, right, bottom),
                                        Core::ElementRefSet(), std::make_shared<SidedBorder>(),
                                        Core::CellBackground{1, 0x808080});
}

std::shared_ptr<TableObject> Extract(Core::Table& table, int32_t rotation) {
    table.UpdateBounds();
    const Math::Matrix page =
        Preprocessing::GetPageTransform(Math::Rectangle(0, 792, 612, 0), rotation, k, 1.0f);
    TableExtractor extractor(std::make_shared<TextExtractor>());
    return extractor.Extract(table, page, rotation);
}

TEST(WordTableExtractor, OneCellIsATableOfOneWithItsFourSidesTurnedWithThePage) {
    for (const int32_t rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        Core::Table region(Math::Point(100, 700));
        auto cell = CellAt(100, 700, 200, 650);
        // An upright block gives a text object, a turned one WordArt, which a cell leaves out.
        cell->textBlocks.emplace_back(Math::Point(100, 700), 100.0f, 0.0f, false);
        cell->textBlocks.emplace_back(Math::Point(100, 700), 100.0f, 30.0f, false);
        region.AddChild(cell);
        const auto table = Extract(region, rotation);
        ASSERT_EQ(table->rowCount, 1);
        ASSERT_EQ(table->columnCount, 1);
        const auto& record = table->cells.at(0).at(0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->rowSpan, 1);
        EXPECT_EQ(record->columnSpan, 1);
        EXPECT_EQ(record->verticalMerge, 0);
        EXPECT_TRUE(record->hasFill);
        EXPECT_EQ(record->fillColour, 0x808080);
        // On the page shown a quarter turned the cell's left side is the bottom one.
        const int32_t read[2][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}};
        for (int32_t side = 0; side < 4; ++side) {
            const auto& border = record->borders[static_cast<size_t>(side)];
            EXPECT_TRUE(border.present) << side;
            EXPECT_EQ(border.colour, read[rotation / 90][side] + 1) << side;
            EXPECT_NEAR(border.width, (read[rotation / 90][side] + 1) * k, 1e-5) << side;
        }
        EXPECT_EQ(record->textObjects.size(), 1u);
    }
}

TEST(WordTableExtractor, EdgesATinyBitApartMakeAThinRowOfTheirOwn) {
    Core::Table region(Math::Point(100, 700));
    region.AddChild(CellAt(100, 700, 200, 650));
    region.AddChild(CellAt(200, 700.001f, 300, 650));
    const auto table = Extract(region, 0);
    ASSERT_EQ(table->rowCount, 2);
    ASSERT_EQ(table->columnCount, 2);
    // The second cell starts in the thin row above the first one's and spans both.
    const auto& first = table->cells.at(1).at(0);
    const auto& second = table->cells.at(0).at(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->rowSpan, 1);
    EXPECT_EQ(second->rowSpan, 2);
    EXPECT_EQ(second->verticalMerge, 1);
    // Its continuation takes the sides and the bottom, and the fill.
    const auto& below = table->cells.at(1).at(1);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->verticalMerge, 2);
    EXPECT_TRUE(below->borders[0].present);
    EXPECT_FALSE(below->borders[1].present);
    EXPECT_TRUE(below->borders[2].present);
    EXPECT_TRUE(below->borders[3].present);
    EXPECT_TRUE(below->hasFill);
    EXPECT_FALSE(second->borders[3].present);
    EXPECT_EQ(table->cells.at(0).at(0), nullptr);
}

}  // namespace
}  // namespace Converter::WordConverter
