// The dialogs' metrics at a resolution and the shared pens and brushes of the views.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/shell/ui_images/gui_metrics.h"
#include "app/shell/ui_images/shared_drawing_objects.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_pen.h"

namespace {

// At works from its argument alone, so these checks need no display and can try resolutions the
// screen does not have.
TEST(GuiMetricsTest, EachMetricIsItsSizeAt96ScaledAndTruncated) {
    const GuiMetrics at96 = GuiMetrics::At(wxSize(96, 96));
    EXPECT_EQ(at96.pageRangeWidth, 326);
    EXPECT_EQ(at96.pageRangeTallHeight, 160);
    EXPECT_EQ(at96.pageRangeShortHeight, 130);
    EXPECT_EQ(at96.wizardWidth, 240);
    EXPECT_EQ(at96.wizardHeight, 410);
    EXPECT_EQ(at96.wizardInset, 10);
    EXPECT_EQ(at96.wizardInsetSecond, 10);
    // 326 x 120 / 96 = 407.5 and 130 x 120 / 96 = 162.5, both truncated.
    const GuiMetrics at120 = GuiMetrics::At(wxSize(120, 120));
    // 407 and 162 tell truncation from rounding, which would give 408 and 163; 160 x 120 / 96 is
    // exactly 200 and holds either way.
    EXPECT_EQ(at120.pageRangeWidth, 407);
    EXPECT_EQ(at120.pageRangeTallHeight, 200);
    EXPECT_EQ(at120.pageRangeShortHeight, 162);
    // 10 x 120 / 96 = 12.5, cut to 12.
    EXPECT_EQ(at120.wizardInset, 12);
    // Widths follow the horizontal resolution, heights the vertical.
    const GuiMetrics mixed = GuiMetrics::At(wxSize(192, 96));
    // 326 doubles to 652 at 192 across, while the heights keep their size at 96 down. A swapped
    // axis in At would show here.
    EXPECT_EQ(mixed.pageRangeWidth, 652);
    EXPECT_EQ(mixed.pageRangeTallHeight, 160);
    EXPECT_EQ(mixed.wizardHeight, 410);
}

TEST(SharedDrawingObjectsTest, ThePensAndBrushesHaveTheirColoursAndAreShared) {
    const SharedDrawingObjects& shared = SharedDrawingObjects::Get();
    // Equal addresses prove that Get hands out one set rather than equal copies.
    EXPECT_EQ(&shared, &SharedDrawingObjects::Get());
    struct Case {
        const char* name;
        uint32_t colour;
        uint32_t expected;
    };
    // Each row pairs the colour an object reports with the literal it must have, as alpha, red,
    // green and blue bytes. 0x64FF0000 is red at alpha 100 of 255. The table repeats the
    // constructor's values on purpose, so a colour changed there has to be changed here too.
    const Case cases[] = {
        {"panel outline", shared.panelOutline->GetColor(), 0xFFDCEAFBu},
        {"panel fill", shared.panelFill->GetColor(), 0xFFDCEAFBu},
        {"crop outline", shared.cropOutline->GetColor(), 0x64FF0000u},
        {"page frame", shared.pageFrame->GetColor(), 0xFF888888u},
        {"page paper", shared.pagePaper->GetColor(), 0xFFFFFFFFu},
        {"page shadow", shared.pageShadow->GetColor(), 0xFF797979u},
        {"band", shared.viewBackgroundBand->GetColor(), 0xFFCAE1FFu},
        {"preview outline", shared.printPreviewOutline->GetColor(), 0x64000000u},
        {"preview green", shared.printPreviewGreen->GetColor(), 0x1500FF00u},
        {"preview red", shared.printPreviewRed->GetColor(), 0x15FF0000u},
        {"area outline", shared.areaToolOutline->GetColor(), 0xFFA00A0Au},
        {"area fill", shared.areaToolFill->GetColor(), 0x33A00A0Au},
        {"recent background", shared.recentBackground->GetColor(), 0xFFA4C3EBu},
        {"recent text pen", shared.recentTextPen->GetColor(), 0xFFFFFFFFu},
        {"recent text brush", shared.recentTextBrush->GetColor(), 0xFFFFFFFFu},
        {"recent highlight", shared.recentItemHighlight->GetColor(), 0x808080FFu},
        {"header outline", shared.headerFooterOutline->GetColor(), 0x7D00FF64u},
    };
    // The name goes into the failure message, since the two numbers alone would not say which
    // object is wrong.
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, c.expected) << c.name;
    // MakePen gives its width to every pen, so a sample of them is enough here.
    for (const auto& pen : {shared.panelOutline, shared.cropOutline, shared.pageFrame,
                            shared.areaToolOutline, shared.headerFooterOutline})
        EXPECT_FLOAT_EQ(pen->GetWidth(), 1.0f);
    // The picture holders start empty.
    EXPECT_TRUE(shared.searchInformationBitmap.IsEmpty());
    // The constructor does not name the picture holders, so they are default-made. This holds only
    // while no earlier test in the same process has filled them, because the set is shared.
    EXPECT_TRUE(shared.documentItemBitmap.IsEmpty());
    EXPECT_TRUE(shared.searchResultBitmap.IsEmpty());
}

}  // namespace
