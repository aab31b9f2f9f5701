/*
 * Checks that ruling taken from paths used by tables is drawn again as new paths, in the right
 * place and with the right geometry. The tests put paths under a scaled and shifted matrix, hand
 * ReemitTableRuling released lines or a refused frame, then read the page's children back by
 * index. Expected points are written in the source path's own space, so page coordinates match
 * only after passing through the inverse matrix. The last two tests call the border collectors and
 * InsertBeforeElement directly.
 */
#include "engine/analysis/tables/ruling_reemission.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/colour/color.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DrawGrid;

// The content owns the elements; the raw pointers that Add returns, which released lines, cells
// and grid nodes refer to, are good only while the page lives.
struct Page {
    PageElementSequence content;
    std::vector<VectorImage*> paths;

    // A path appended to `into` (the page itself unless given).
    VectorImage* Add(int32_t op, PageElementSequence* into = nullptr) {
        GraphicsParameters parameters;
        // Fill and stroke differ, blue and red, so that a piece stroked in the wrong one of them
        // shows up.
        parameters.fillColor = Color::MakeRgb(0, 0, 1);
        parameters.strokeColor = Color::MakeRgb(1, 0, 0);
        parameters.lineWidth = 3.0f;
        parameters.ctm.Set(2, 0, 0, 2, 10, 20);
        auto path = std::make_unique<VectorImage>(parameters);
        path->SetPaintOperation(op);
        path->MoveTo(0, 0);
        path->LineTo(1, 0);
        VectorImage* raw = path.get();
        (into ? *into : content).Append(std::move(path));
        paths.push_back(raw);
        return raw;
    }

    // A table whose one cell carries the given elements.
    static TableList TableUsing(std::initializer_list<PageElement*> elements) {
        // A path counts as used by being in the cell's element set. The table's own cellElements
        // stays empty here, so the paths can be found only by walking its cells.
        auto table = std::make_shared<Table>(Math::Point(0, 0));
        table->AddChild(std::make_shared<Cell>(
            Math::Rectangle(0, 10, 10, 0), ElementRefSet(elements),
            std::make_shared<OneParamBorder>(BorderParams()), CellBackground()));
        return {table};
    }
};

// A path with the given segments in the source's space (page point (x, y) maps to
// ((x - 10) / 2, (y - 20) / 2)).
std::unique_ptr<VectorImage> Expected(const VectorImage& source, int32_t op,
                                      std::initializer_list<std::pair<bool, Math::Point>> steps) {
    auto path = std::make_unique<VectorImage>(source.params);
    path->SetPaintOperation(op);
    for (const auto& [move, p] : steps) {
        if (move) {
            path->MoveTo(p.x, p.y);
        } else {
            path->LineTo(p.x, p.y);
        }
    }
    return path;
}

TEST(ReemitTableRulingTest, ReleasedLinesOfUsedPaths) {
    Page page;
    VectorImage* filled = page.Add(VectorImage::Fill);
    VectorImage* both = page.Add(VectorImage::FillStroke);
    VectorImage* unused = page.Add(VectorImage::Stroke);
    // These are page coordinates: (30, 40) to (50, 40) becomes (10, 10) to (20, 10) in the path's
    // space, and the lone point (12, 22) becomes (1, 1).
    const std::vector<ReleasedLine> released = {
        {30, 40, 50, 40, filled}, {12, 22, 12, 22, both}, {0, 0, 5, 5, unused}};
    ReemitTableRuling(page.content, Page::TableUsing({filled, both}), released, {});
    // Three sources give five children, not six, because the line of the path that no table uses
    // is dropped.
    ASSERT_EQ(page.content.size(), 5u);
    // Each new path stands just before its source.
    EXPECT_EQ(page.content.GetChild(1), filled);
    EXPECT_EQ(page.content.GetChild(3), both);
    const auto* line = dynamic_cast<VectorImage*>(page.content.GetChild(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPaintOperation(), VectorImage::Stroke) << "a fill's piece is stroked";
    // Expected copies the source's red stroke while the new line strokes in blue, so the colour is
    // checked on its own and not through IsSamePath.
    EXPECT_EQ(line->params.strokeColor, filled->params.fillColor) << "in the fill colour";
    EXPECT_EQ(line->params.lineWidth, 3.0f);
    EXPECT_TRUE(line->IsSamePath(
        *Expected(*filled, VectorImage::Stroke, {{true, {10, 10}}, {false, {20, 10}}})));
    const auto* point = dynamic_cast<VectorImage*>(page.content.GetChild(2));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetPaintOperation(), VectorImage::FillStroke) << "B is kept";
    EXPECT_TRUE(point->IsSamePath(
        *Expected(*both, VectorImage::FillStroke, {{true, {1, 1}}, {false, {1, 1}}})))
        << "a lone point is a move and a zero-length line";
}

TEST(ReemitTableRulingTest, NothingWithoutTablesOrAnInvertibleMatrix) {
    Page page;
    VectorImage* path = page.Add(VectorImage::Stroke);
    const std::vector<ReleasedLine> released = {{30, 40, 50, 40, path}};
    ReemitTableRuling(page.content, {}, released, {});
    EXPECT_EQ(page.content.size(), 1u);
    // None of these has a usable inverse: a zero determinant, a NaN shift, an infinite scale, and
    // a scale of 1e-30 whose determinant of 1e-60 underflows to 0 in float. One page serves all
    // the cases, since none may insert anything.
    for (const auto& m :
         std::vector<std::array<float, 6>>{{1, 0, 0, 0, 0, 0},
                                           {1, 0, 0, 1, std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0},
                                           {1e-30f, 0, 0, 1e-30f, 0, 0}}) {
        path->params.ctm.Set(m[0], m[1], m[2], m[3], m[4], m[5]);
        ReemitTableRuling(page.content, Page::TableUsing({path}), released, {});
        EXPECT_EQ(page.content.size(), 1u) << m[0] << " " << m[3];
    }
}

TEST(ReemitTableRulingTest, RefusedFrameGivesEachUsedElementItsShare) {
    ArtElements e;
    Page page;
    VectorImage* a = page.Add(VectorImage::Stroke);
    VectorImage* b = page.Add(VectorImage::Stroke);
    // The ring of a refused strip: a draws the top and left, b the right and bottom; the
    // corner nodes carry both.
    RulingGrid frame = DrawGrid({"+--+--+",  //
                                 "|     |",  //
                                 "+--+--+"},
                                e);
    // Row 1 is the top and row 0 the bottom. A segment needs the element at both of its end nodes,
    // so the loop gives a the whole top and b the whole bottom; the two corners set after it
    // complete the left side for a and the right side for b.
    for (int c = 0; c < 3; ++c) {
        frame.NodeAt(1, c).elements.insert(a);
        frame.NodeAt(0, c).elements.insert(b);
    }
    frame.NodeAt(0, 0).elements.insert(a);
    frame.NodeAt(1, 2).elements.insert(b);
    ReemitTableRuling(page.content, Page::TableUsing({a, b}), {}, {frame});
    ASSERT_EQ(page.content.size(), 4u);
    // The nodes lie at x 0, 10, 20 and y 0, 10 on the page, so the top left one, (0, 10), is (-5,
    // -5) in the path's space. A run continues the previous one only when it starts where that
    // ended, as b's bottom does at page point (20, 0).
    const auto* aFrame = dynamic_cast<VectorImage*>(page.content.GetChild(0));
    const auto* bFrame = dynamic_cast<VectorImage*>(page.content.GetChild(2));
    ASSERT_NE(aFrame, nullptr);
    ASSERT_NE(bFrame, nullptr);
    // a: top left to right, then up the left side from the bottom: two runs.
    EXPECT_TRUE(aFrame->IsSamePath(*Expected(*a, VectorImage::Stroke,
                                             {{true, {-5, -5}},
                                              {false, {0, -5}},
                                              {false, {5, -5}},
                                              {true, {-5, -10}},
                                              {false, {-5, -5}}})));
    // b: down the right side, then along the bottom from the right: one polyline.
    EXPECT_TRUE(bFrame->IsSamePath(
        *Expected(*b, VectorImage::Stroke,
                  {{true, {5, -5}}, {false, {5, -10}}, {false, {0, -10}}, {false, {-5, -10}}})));
}

TEST(ReemitTableRulingTest, SideInterruptedByAnotherElement) {
    ArtElements e;
    // A single row of nodes is both the top and the bottom side, so the two collectors walk it in
    // opposite directions. The b at column 1 breaks the pairs 0-1 and 1-2, which leaves 2-3.
    const RulingGrid frame = DrawGrid({"a--b--a--a"}, e);
    std::vector<GridSegment> segments;
    CollectTopBorder(segments, frame, e['a']);
    EXPECT_EQ(segments, (std::vector<GridSegment>{{{0, 2}, {0, 3}}}));
    segments.clear();
    CollectBottomBorder(segments, frame, e['a']);
    EXPECT_EQ(segments, (std::vector<GridSegment>{{{0, 3}, {0, 2}}}));
}

TEST(InsertBeforeElementTest, SearchesMarkedContentOnly) {
    Page page;
    auto marked = std::make_unique<BMCElement>("Table");
    BMCElement* bmc = marked.get();
    page.content.Append(std::move(marked));
    VectorImage* inside = page.Add(VectorImage::Stroke, bmc);
    std::unique_ptr<PageElement> path = std::make_unique<VectorImage>(GraphicsParameters());
    PageElement* added = path.get();
    EXPECT_TRUE(InsertBeforeElement(page.content, inside, path));
    ASSERT_EQ(bmc->size(), 2u);
    EXPECT_EQ(bmc->GetChild(0), added);
    EXPECT_EQ(bmc->GetChild(1), inside);
    EXPECT_EQ(page.content.size(), 1u);

    // This path is in no sequence, so the search must fail, and the pointer passed by reference
    // must still own its element afterwards.
    VectorImage elsewhere{GraphicsParameters()};
    std::unique_ptr<PageElement> lost = std::make_unique<VectorImage>(GraphicsParameters());
    EXPECT_FALSE(InsertBeforeElement(page.content, &elsewhere, lost));
    EXPECT_NE(lost, nullptr) << "the caller keeps what was not inserted";
}

}  // namespace
}  // namespace Core
