// Form XObjects drawn in the state in force where Do draws them: a form whose content sets no
// colour, width or dash paints in the caller's, directly and through its cached raster, nested,
// inside a Type 3 glyph and inside an uncoloured tiling pattern; a form that sets its own
// paints as it says. The same form drawn from two threads at once at two scales keeps each
// drawing whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/test_document.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {
namespace {

using Testing::PdfBuilder;

// Where pdftoppm leaves the paper white, our transparent page shows through.
constexpr uint32_t kNothing = 0x00000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kTextGreen = 0xFF009900u;

constexpr int kWidth = 120;
constexpr int kHeight = 40;

// A page of 120 by 40 points drawn at `scale` pixels per point onto a transparent image,
// directly or with forms painted through their cached rasters.
class PagePixels {
public:
    PagePixels(Page& page, bool formCache, int scale = 1)
        : scale_(scale), image_(kWidth * scale, kHeight * scale, Graphics::kImageFormatArgb32) {
        Graphics::CairoSurface surface(image_);
        surface.Transform() = Math::Matrix::MatrixFromCoefficients(
            static_cast<float>(scale), 0, 0, static_cast<float>(-scale), 0,
            static_cast<float>(kHeight * scale));
        const CancelFlag notCancelled{false};
        DrawContext context(&surface, Math::Rectangle(), formCache);
        page.GetContent().Draw(&context, notCancelled);
    }

    // The pixel at the lower left of the page point (x, y), y upwards.
    uint32_t At(int x, int y) {
        const Graphics::LockedBits bits = image_.LockBits(false);
        const int row = (kHeight - y) * scale_ - 1;
        const uint32_t pixel =
            reinterpret_cast<const uint32_t*>(bits.second + bits.first * row)[x * scale_];
        image_.UnlockBits();
        return pixel;
    }

private:
    int scale_;
    Graphics::CairoImage image_;
};

// The forms, each 20 by 20 points and without colour operators unless named so:
//   Plain     fills its box;
//   Frame     strokes the square 5 5 10 10;
//   Own       sets a green fill, a magenta stroke of width 6 and fills and strokes its box;
//   Outer     draws Plain; OuterRed sets red and draws Plain;
//   Mask      a one-sample image mask over its box;
// the uncoloured tiling pattern P (20 by 20 cells) draws Plain at half size in each cell;
// the Type 3 font T3's glyph "a" (d1) draws Plain over the whole glyph.
std::map<uint32_t, std::string> FormObjects(const std::string& pageContent) {
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 20 20]";
    const std::string plainOnly = " /Resources << /XObject << /Plain 10 0 R >> >>";
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 120 40] /Contents 4 0 R /Resources "
         "<< /XObject << /Plain 10 0 R /Frame 11 0 R /Own 12 0 R /Outer 13 0 R /OuterRed 14 0 "
         "R /Mask 15 0 R >> /Pattern << /P 16 0 R >> /ColorSpace << /Cs [/Pattern "
         "/DeviceRGB] >> /Font << /T3 17 0 R >> >> >>"},
        {4, PdfBuilder::Stream("", pageContent)},
        {10, PdfBuilder::Stream(form, "0 0 20 20 re f")},
        {11, PdfBuilder::Stream(form, "5 5 10 10 re S")},
        {12, PdfBuilder::Stream(form, "0 1 0 rg 1 0 1 RG 6 w 0 0 20 20 re B")},
        {13, PdfBuilder::Stream(form + plainOnly, "/Plain Do")},
        {14, PdfBuilder::Stream(form + plainOnly, "1 0 0 rg /Plain Do")},
        {15, PdfBuilder::Stream(form, "q 20 0 0 20 0 0 cm BI /IM true /W 1 /H 1 /BPC 1 ID " +
                                          std::string(1, '\0') + " EI Q")},
        {16, PdfBuilder::Stream("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 "
                                "/BBox [0 0 20 20] /XStep 20 /YStep 20" +
                                    plainOnly,
                                "0.5 0 0 0.5 0 0 cm /Plain Do")},
        {17,
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
         "0.001 0 0] /CharProcs << /a 18 0 R >> /Encoding << /Type /Encoding /Differences "
         "[97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000]" +
             plainOnly + " >>"},
        {18, PdfBuilder::Stream("", "1000 0 0 0 1000 1000 d1 50 0 0 50 0 0 cm /Plain Do")},
    };
}

class FormDrawingState : public Testing::DocumentTest {
protected:
    Page& LoadPage(const std::string& content) {
        document_ = Open(FormObjects(content));
        Page& page = *document_->GetPageRepository().Find(0);
        page.Load();
        return page;
    }

    std::unique_ptr<Testing::TestDocument> document_;
};

struct Probe {
    int x;
    int y;
    uint32_t argb;
};

// Expected pixels read from pdftoppm of the same objects (`pdftoppm -r 72 -png FILE out`, the
// pixel at column x and row 39 - y), the paper white written as kNothing.
TEST_F(FormDrawingState, AFormPaintsInTheStateInForceWhereItIsDrawnUnlessItSetsItsOwn) {
    const struct {
        const char* what;
        std::string content;
        std::vector<Probe> probes;
    } cases[] = {
        {"a fill without colour takes the fill colour in force",
         "0 0 1 rg 1 0 0 1 10 10 cm /Plain Do",
         {{20, 20, kBlue}, {35, 20, kNothing}}},
        {"a stroke takes the stroke colour and the width in force",
         "1 0 0 RG 4 w 1 0 0 1 10 10 cm /Frame Do",
         {{13, 20, kRed}, {20, 20, kNothing}}},
        {"a stroke takes the dash in force",
         "1 0 0 RG 2 w [4 4] 0 d 1 0 0 1 10 10 cm /Frame Do",
         {{16, 14, kRed}, {20, 14, kNothing}}},
        {"one form drawn in two colours shows each",
         "q 1 0 0 rg 1 0 0 1 10 10 cm /Plain Do Q q 0 1 0 rg 1 0 0 1 40 10 cm /Plain Do Q",
         {{20, 20, kRed}, {50, 20, kGreen}}},
        {"a form setting its own colours and width keeps them",
         "0 0 1 rg 0 0 1 RG 1 0 0 1 10 10 cm /Own Do",
         {{20, 20, kGreen}, {10, 20, kMagenta}}},
        {"a nested form takes what the outer form has in force",
         "0 0 1 rg q 1 0 0 1 10 10 cm /Outer Do Q 1 0 0 1 40 10 cm /OuterRed Do",
         {{20, 20, kBlue}, {50, 20, kRed}}},
        {"an image mask in a form paints in the fill colour in force",
         "1 0 0 rg 1 0 0 1 10 10 cm /Mask Do",
         {{20, 20, kRed}}},
        {"a form in an uncoloured pattern's cell paints in the pattern's colour",
         "/Cs cs 1 0 0 /P scn 0 0 120 40 re f",
         {{5, 5, kRed}, {25, 5, kRed}, {15, 15, kNothing}}},
        {"a form drawn by a d1 glyph paints in the text's colour",
         "0 0.6 0 rg BT /T3 20 Tf 10 10 Td (a) Tj ET",
         {{20, 20, kTextGreen}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Page& page = LoadPage(row.content);
        for (const bool formCache : {false, true}) {
            SCOPED_TRACE(formCache ? "through the cached raster" : "drawn directly");
            PagePixels pixels(page, formCache);
            for (const Probe& probe : row.probes) {
                SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.y);
                EXPECT_EQ(pixels.At(probe.x, probe.y), probe.argb);
            }
        }
    }
}

// The form the page's first element draws.
std::shared_ptr<XObjectForm> FirstForm(Page& page) {
    for (const std::unique_ptr<PageElement>& child : page.GetContent().GetChildren())
        if (child->GetType() == PageElement::kRasterImage)
            return std::dynamic_pointer_cast<XObjectForm>(
                static_cast<RasterImage&>(*child).GetXObject());
    return nullptr;
}

// The renderer's thread and the window's draw one form at once, at two zooms: each takes the
// raster made for its own, and a form read again meanwhile leaves both drawings whole.
TEST_F(FormDrawingState, OneFormDrawnFromTwoThreadsAtTwoScalesKeepsEachDrawingWhole) {
    Page& page = LoadPage("1 0 0 1 10 10 cm /Own Do");
    const std::shared_ptr<XObjectForm> form = FirstForm(page);
    ASSERT_NE(form, nullptr);
    std::atomic<int> wrong{0};
    const auto drawAt = [&](int scale) {
        for (int i = 0; i < 500; ++i) {
            PagePixels pixels(page, true, scale);
            // Inside the form and just right of it: a raster of the other scale shows here.
            if (pixels.At(20, 20) != kGreen || pixels.At(35, 20) != kNothing)
                ++wrong;
        }
    };
    std::atomic<bool> drawing{true};
    std::thread small(drawAt, 1);
    std::thread large(drawAt, 3);
    std::thread changes([&] {
        while (drawing.load()) {
            form->ReleaseCache();
            form->SetContent(form->GetContent());
        }
    });
    small.join();
    large.join();
    drawing = false;
    changes.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace Core
