// The page thumbnails' view without a window: the thumbnail scale that Ctrl with the wheel
// changes by 2 within 50 and 400, a wheel turn of 0 left unhandled, the labels from the page
// labels or the page numbers, and the scale at which a page is drawn into its cell.
#include <gtest/gtest.h>

#include <string>

#include "app/document/controller/pages_preview.h"
#include "app/view/document_views/view_test_support.h"

namespace {

using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::OpenDocument;

TEST(PagesPreview, CtrlWithTheWheelStepsTheScaleByTwoBetweenFiftyAndFourHundred) {
    OpenDocument document(MakePdf("preview-three", Letters(3)));
    PagesPreview preview(document.controller);
    preview.Refresh();
    EXPECT_EQ(preview.GetViewType(), 6);
    EXPECT_EQ(preview.GetZoom(), 100.0f);
    const struct {
        float from;
        int32_t delta;
        float to;
    } cases[] = {{100, 120, 102}, {100, -120, 98}, {399, 120, 400}, {400, 120, 400},
                 {51, -120, 50},  {50, -120, 50},  {100, 1, 102},   {100, -1, 98}};
    for (const auto& c : cases) {
        preview.SetZoom(c.from);
        EXPECT_TRUE(preview.OnMouseWheel(c.delta, true));
        EXPECT_EQ(preview.GetZoom(), c.to) << c.from << " " << c.delta;
    }
    // A turn of 0 changes nothing and is left to the window.
    preview.SetZoom(100);
    EXPECT_FALSE(preview.OnMouseWheel(0, true));
    EXPECT_FALSE(preview.OnMouseWheel(0, false));
    EXPECT_EQ(preview.GetZoom(), 100.0f);
}

TEST(PagesPreview, LabelsComeFromThePageLabelsElseThePageNumbers) {
    OpenDocument labelled(MakePdf(
        "preview-labelled", Letters(4),
        "[{Catalog} <</PageLabels <</Nums [0 <</S /r>> 2 <</S /D /P (A/)>>]>> >> /PUT pdfmark"));
    OpenDocument plain(MakePdf("preview-three", Letters(3)));
    PagesPreview withLabels(labelled.controller);
    PagesPreview withNumbers(plain.controller);
    const char16_t* expected[] = {u"i", u"ii", u"A/1", u"A/2"};
    for (int32_t index = 0; index < 4; ++index) {
        EXPECT_EQ(withLabels.LabelText(PageInfo(index, Math::Rectangle(0, 0, 10, 10))),
                  expected[index]);
    }
    EXPECT_EQ(withNumbers.LabelText(PageInfo(2, Math::Rectangle(0, 0, 10, 10))), u"3");
    // A Letter page (816 pixels wide at 100 %) drawn 102 pixels wide: at 12.5 %.
    EXPECT_NEAR(withNumbers.ThumbnailZoom(PageInfo(0, Math::Rectangle(5, 5, 107, 137))), 12.5f,
                1e-3);
}

}  // namespace
