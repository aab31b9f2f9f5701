/*
 * Runs both collectors on small hand-made paths and compares the queued areas and colours with an
 * expected list. Each case builds a wrapper from a geometry, a painting operator and two optional
 * colours, and Collect flattens the resulting queue into records. The comparison is ordered:
 * directly painted areas come before grid cells, and cells follow reading order.
 */
#include "engine/analysis/tables/filled_area_collectors.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/layer_finder_test_support.h"
#include "engine/analysis/tables/line_node_extraction.h"

namespace Core {
namespace {

using Testing::GridSegments;
using Testing::WrapperPage;

struct Record {
    Math::Rectangle area;
    int32_t rgb;
    bool operator==(const Record& o) const { return area == o.area && rgb == o.rgb; }
};

// Calls the collectors in sequence on one queue, so an area reported by both would show up twice
// and fail the case.
std::vector<Record> Collect(const VectorImageWrapper& wrapper) {
    FilledAreaQueue queue;
    CollectRectangleFills(wrapper, queue);
    std::vector<LineNodeList> lists;
    ExtractLineNodes(wrapper, lists);
    CollectGridCellFills(wrapper, lists, queue);
    std::vector<Record> out;
    for (const FilledArea& a : queue) {
        // Record equality has no check of its own for the two flags, so they are tested here for
        // every queued area.
        EXPECT_TRUE(a.area.nullFlagA && a.area.nullFlagB) << "stored with Assign";
        out.push_back({a.area, a.rgb});
    }
    return out;
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Record. Colours print in hex to match the table.
void PrintTo(const Record& r, std::ostream* out) {
    Math::PrintTo(r.area, out);
    *out << " " << std::hex << r.rgb;
}

// Where a case sets both colours they differ, so an area recorded in the wrong one fails. For the
// four filled lines, the only start node is the top-left one at (0, 10); its cell reaches (10, 0),
// which is `box` in red. The case without a fill colour has both a rectangle and segments, so it
// covers the early exits of both collectors.
TEST(FilledAreaCollectorsTest, Cases) {
    const Math::Rectangle box(0, 10, 10, 0);
    const Math::Rectangle wide(0, 2, 40, 0);
    const auto red = Color::MakeRgb(1, 0, 0);
    const auto blue = Color::MakeRgb(0, 0, 1);
    // The geometry is initialised by position: segments first, rectangles second, stroke boxes
    // fourth.
    const struct {
        const char* name;
        VectorImageGeometry geometry;
        int32_t paint;
        std::shared_ptr<Color> fill;
        std::shared_ptr<Color> stroke;
        std::vector<Record> records;
    } cases[] = {
        {"S: stroke boxes only, in the stroke colour",
         {{}, {box}, {}, {wide}},
         VectorImage::Stroke,
         blue,
         red,
         {{wide, 0xFF0000}}},
        {"re f: the rectangle once",
         {{}, {box}, {}, {}},
         VectorImage::Fill,
         blue,
         red,
         {{box, 0x0000FF}}},
        {"four filled lines: their one cell",
         {GridSegments({0, 10}, {0, 10}), {}, {}, {}},
         VectorImage::Fill,
         red,
         blue,
         {{box, 0xFF0000}}},
        {"a filled 2 x 2 grid: four cells once",
         {GridSegments({0, 10, 20}, {0, 10, 20}), {}, {}, {}},
         VectorImage::EvenOddFill,
         red,
         nullptr,
         {{Math::Rectangle(0, 20, 10, 10), 0xFF0000},
          {Math::Rectangle(10, 20, 20, 10), 0xFF0000},
          {Math::Rectangle(0, 10, 10, 0), 0xFF0000},
          {Math::Rectangle(10, 10, 20, 0), 0xFF0000}}},
        {"stroke boxes without a stroke colour record nothing",
         {{}, {}, {}, {wide}},
         VectorImage::Stroke,
         blue,
         nullptr,
         {}},
        {"a fill without a fill colour records nothing",
         {GridSegments({0, 10}, {0, 10}), {box}, {}, {}},
         VectorImage::Fill,
         nullptr,
         red,
         {}},
        {"a stroked grid has no cell fills",
         {GridSegments({0, 10}, {0, 10}), {}, {}, {}},
         VectorImage::Stroke,
         red,
         blue,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WrapperPage page;
        const auto wrapper = page.Geometry(c.geometry, c.paint, c.fill, c.stroke);
        EXPECT_EQ(Collect(*wrapper), c.records);
    }
}

}  // namespace
}  // namespace Core
