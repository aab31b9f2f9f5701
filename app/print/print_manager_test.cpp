// The print job's rules that need no printer: which pages a subset takes, where a page lies on
// the paper (hand-computed in tenths of a millimetre) and the progress caption.
#include "app/print/print_manager.h"

#include <gtest/gtest.h>

namespace {

constexpr Math::Size kA4{2100.0f, 2970.0f};
constexpr Math::Size kA4Landscape{2970.0f, 2100.0f};
constexpr Math::Size kLetter{2159.0f, 2794.0f};

TEST(PrintSubset, OddAndEvenCountPageNumbersFromOne) {
    const struct {
        int32_t index;
        int32_t subset;
        bool printed;
    } cases[] = {{0, 0, true},  {1, 0, true}, {0, 1, true},  {1, 1, false},  {2, 1, true},
                 {0, 2, false}, {1, 2, true}, {15, 2, true}, {14, 2, false}, {3, 7, true}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintManager::IsPageInSubset(c.index, c.subset), c.printed)
            << c.index << " in " << c.subset;
}

TEST(PrintPlacement, PagesAreTurnedFittedAndCentredByTheirOverlapWithThePaper) {
    const struct {
        const char* name;
        Math::Size page;
        Math::Size paper;
        int32_t scaling;
        bool autoRotate;
        bool rotated;
        double zoom;
        double x;
        double y;
    } cases[] = {
        // Turned, a landscape A4 fills portrait A4 exactly.
        {"landscape on portrait", kA4Landscape, kA4, 1, true, true, 100.0, 0.0, 0.0},
        {"landscape, no auto-rotate", kA4Landscape, kA4, 1, false, false, 2100.0 / 2970.0 * 100.0,
         0.0, 0.0},
        // A square overlaps equally either way: never turned; fitted by the paper's width.
        {"square", {2000.0f, 2000.0f}, kA4, 1, true, false, 105.0, 0.0, 435.0},
        {"square at actual size", {2000.0f, 2000.0f}, kA4, 0, true, false, 100.0, 50.0, 485.0},
        {"A4 fitted to A4", kA4, kA4, 1, true, false, 100.0, 0.0, 0.0},
        // Letter is wider and shorter than A4: at actual size it overhangs both sides.
        {"Letter on A4", kLetter, kA4, 0, true, false, 100.0, -29.5, 88.0},
        {"Letter fitted to A4", kLetter, kA4, 1, true, false, 2100.0 / 2159.0 * 100.0, 0.0,
         (2970.0 - 2794.0 * 2100.0 / 2159.0) / 2.0},
        {"portrait on landscape paper", kA4, kA4Landscape, 0, true, true, 100.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const PrintManager::Placement placed =
            PrintManager::Place(c.page, c.paper, c.scaling, c.autoRotate);
        EXPECT_EQ(placed.rotated, c.rotated) << c.name;
        EXPECT_NEAR(placed.zoom, c.zoom, 1e-3) << c.name;
        EXPECT_NEAR(placed.offsetX, c.x, 1e-2) << c.name;
        EXPECT_NEAR(placed.offsetY, c.y, 1e-2) << c.name;
    }
}

TEST(PrintCaption, TheLabelInQuotesWithThePositionAmongAllEntries) {
    EXPECT_EQ(PrintManager::Caption(u"3", 3, 10), u"\"3\" (Page 3 of 10) ");
    EXPECT_EQ(PrintManager::Caption(u"iv", 1, 2), u"\"iv\" (Page 1 of 2) ");
}

}  // namespace
