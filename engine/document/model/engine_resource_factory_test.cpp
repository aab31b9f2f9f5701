// Type 3 fonts of an open document: their glyph procedures become page elements and paint
// through /FontMatrix, in their own colours (d0 with colour operators) or the text's (d1, and d0
// without any), and procedures that are broken or show text in their own font leave the page
// drawable.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/test_document.h"
#include "engine/fonts/type3_font_resource.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {
namespace {

using Testing::PdfBuilder;

constexpr uint32_t kTransparent = 0x00000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A page of 100 by 40 points drawn at one pixel per point onto a transparent image.
class PagePixels {
public:
    explicit PagePixels(Page& page) : image_(100, 40, Graphics::kImageFormatArgb32) {
        Graphics::CairoSurface surface(image_);
        surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 40);
        const CancelFlag notCancelled{false};
        DrawContext context(&surface, Math::Rectangle(), false);
        page.GetContent().Draw(&context, notCancelled);
    }

    // The pixel at page coordinates (x, y), y upwards.
    uint32_t At(int x, int y) {
        const Graphics::LockedBits bits = image_.LockBits(false);
        const uint32_t pixel =
            reinterpret_cast<const uint32_t*>(bits.second + bits.first * (39 - y))[x];
        image_.UnlockBits();
        return pixel;
    }

private:
    Graphics::CairoImage image_;
};

// Font 5 shows a 10 by 10 square per code from A (glyphs 1000 units wide, font size 10):
//   A "own"    d0 that fills red;
//   B "shape"  d1 that sets green and fills: the text's colour wins;
//   C "plain"  d0 without colour operators: the text's colour;
//   D "mask"   d1 with a one-sample image mask: the text's colour;
//   E "self"   d1 that shows ten of its own glyphs in its own font, then fills;
//   F "form"   d0 that draws a form filling red: the form's colour;
//   G "formd1" d1 that draws the same form: the text's colour.
std::map<uint32_t, std::string> Type3Objects(const std::string& pageContent) {
    const std::string square = " 0 0 1000 1000 re f";
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 40] /Contents 4 0 R "
         "/Resources << /Font << /T3 5 0 R /Broken 20 0 R /Faded 30 0 R >> >> >>"},
        {4, PdfBuilder::Stream("", pageContent)},
        {5,
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /own 6 0 R /shape 7 0 R /plain 8 0 R "
         "/mask 9 0 R /self 10 0 R /form 11 0 R /formd1 12 0 R >> /Encoding << /Differences [65 "
         "/own /shape /plain /mask /self /form /formd1] >> /FirstChar 65 /LastChar 71 "
         "/Widths [1000 1000 1000 1000 1000 1000 1000] "
         "/Resources << /Font << /Me 5 0 R >> /XObject << /Red 13 0 R >> >> >>"},
        {6, PdfBuilder::Stream("", "1000 0 d0 1 0 0 rg" + square)},
        {7, PdfBuilder::Stream("", "1000 0 0 0 1000 1000 d1 0 1 0 rg" + square)},
        {8, PdfBuilder::Stream("", "1000 0 d0" + square)},
        {9, PdfBuilder::Stream("",
                               "1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 0 cm "
                               "BI /IM true /W 1 /H 1 /BPC 1 ID " +
                                   std::string(1, '\0') + "\nEI Q")},
        {10, PdfBuilder::Stream(
                 "", "1000 0 0 0 1000 1000 d1 BT /Me 100 Tf (EEEEEEEEEE) Tj ET" + square)},
        {11, PdfBuilder::Stream("", "1000 0 d0 /Red Do")},
        {12, PdfBuilder::Stream("", "1000 0 0 0 1000 1000 d1 /Red Do")},
        {13, PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000]",
                                "1 0 0 rg" + square)},
        // Font 20: its first procedure (in name order) fails as its elements are built, its
        // second refers to no stream, its third holds syntax errors the parse recovers from.
        {20,
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 21 0 R /b 22 0 R /c 23 0 R >> "
         "/Encoding << /Differences [65 /a /b /c] >> /FirstChar 65 /LastChar 67 "
         "/Widths [1000 1000 1000] >>"},
        {21, PdfBuilder::Stream("", "1000 0 d0 BT /F 1 Tf [(x) /name] TJ ET")},
        {22, "42"},
        {23, PdfBuilder::Stream("", "1000 0 d0 ) ] >> 0 0 1000 1000 re f")},
        // Font 30: its one procedure sets a graphics state of the font's own resources.
        {30,
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 31 0 R >> "
         "/Encoding << /Differences [65 /a] >> /FirstChar 65 /LastChar 65 /Widths [1000] "
         "/Resources << /ExtGState << /Half 32 0 R >> >> >>"},
        {31, PdfBuilder::Stream("", "1000 0 d0 /Half gs 1 0 0 rg" + square)},
        {32, "<< /Type /ExtGState /ca 0.5 >>"},
    };
}

class DocumentType3Test : public Testing::DocumentTest {
protected:
    Page& LoadPage(const std::string& content) {
        document_ = Open(Type3Objects(content));
        Page& page = *document_->GetPageRepository().Find(0);
        page.Load();
        return page;
    }

    std::unique_ptr<Testing::TestDocument> document_;
};

TEST_F(DocumentType3Test, ProceduresPaintInTheirOwnOrTheTextsColour) {
    // pdftoppm and mutool paint these colours.
    Page& page = LoadPage("0 0 1 rg BT /T3 10 Tf 10 10 Td (ABCDFG) Tj ET");
    PagePixels pixels(page);
    const struct {
        int x;
        uint32_t colour;
        const char* what;
    } cases[] = {
        {5, kTransparent, "before the text"},
        {15, kRed, "d0 with its own colour"},
        {25, kBlue, "d1: the text's colour over the procedure's green"},
        {35, kBlue, "d0 without colour operators: the text's colour"},
        {45, kBlue, "d1 image mask: the text's colour"},
        {55, kRed, "d0 drawing a form that fills red"},
        {65, kBlue, "d1 drawing a form that fills red: the text's colour"},
        {75, kTransparent, "after the text"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.what);
        EXPECT_EQ(pixels.At(expected.x, 15), expected.colour);
        // Above and below the glyphs' squares nothing is painted.
        EXPECT_EQ(pixels.At(expected.x, 5), kTransparent);
        EXPECT_EQ(pixels.At(expected.x, 25), kTransparent);
    }
}

TEST_F(DocumentType3Test, TheFontMatrixTextMatrixAndRiseScaleAndPlaceTheGlyphs) {
    // Twice the size, half the width by Tz, and lifted by the rise.
    Page& page = LoadPage("0 1 0 rg BT /T3 20 Tf 50 Tz 5 Ts 60 2 Td (B) Tj ET");
    PagePixels pixels(page);
    EXPECT_EQ(pixels.At(65, 15), kGreen);
    EXPECT_EQ(pixels.At(65, 26), kGreen);
    EXPECT_EQ(pixels.At(65, 5), kTransparent);   // below the rise
    EXPECT_EQ(pixels.At(72, 15), kTransparent);  // past the halved width
    EXPECT_EQ(pixels.At(58, 15), kTransparent);
}

TEST_F(DocumentType3Test, AProcedureShowingItsOwnGlyphsEndsAndStillPaints) {
    Page& page = LoadPage("1 0 0 rg BT /T3 10 Tf 10 10 Td (E) Tj ET");
    PagePixels pixels(page);
    EXPECT_EQ(pixels.At(15, 15), kRed);
    EXPECT_EQ(pixels.At(25, 15), kTransparent);
    auto* font = dynamic_cast<Type3FontResource*>(
        document_->GetRepository()->GetFonts().GetAll().front().get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCache().size(), 7u);
}

// Font 5 names itself in its own resources, and its parsed glyph E shows text in it: the font
// holds itself through its glyphs. Closing the document must still free it.
TEST_F(DocumentType3Test, ClosingTheDocumentFreesAFontThatHoldsItself) {
    Page& page = LoadPage("1 0 0 rg BT /T3 10 Tf 10 10 Td (E) Tj ET");
    PagePixels pixels(page);
    std::weak_ptr<FontResource> font;
    for (const auto& loaded : document_->GetRepository()->GetFonts().GetAll()) {
        if (dynamic_cast<Type3FontResource*>(loaded.get()) != nullptr)
            font = loaded;
    }
    ASSERT_FALSE(font.expired());
    ASSERT_EQ(std::dynamic_pointer_cast<Type3FontResource>(font.lock())->GetGlyphCache().size(),
              7u);
    document_.reset();
    EXPECT_TRUE(font.expired());
}

TEST_F(DocumentType3Test, AFontLetGoGivesBackWhatItsProceduresNamed) {
    // The procedures' content takes a use of the graphics state it sets: once no page uses the
    // font, its parsed procedures go and the state with them; used anew, the font parses them
    // again and holds one use again.
    Page& page = LoadPage("BT /Faded 10 Tf 10 10 Td (A) Tj ET");
    Repository& repository = *document_->GetRepository();
    PDFObjectReference fontReference(30, 0);
    PDFObjectReference stateReference(32, 0);
    const auto font =
        std::dynamic_pointer_cast<Type3FontResource>(repository.GetFont(&fontReference));
    ASSERT_NE(font, nullptr);
    repository.ReleaseUse(font);
    const std::shared_ptr<CGraphics_State> state = repository.GetGraphicsState(&stateReference);
    ASSERT_NE(state, nullptr);
    repository.ReleaseUse(state);
    ASSERT_EQ(font->GetGlyphCache().size(), 1u);
    EXPECT_EQ(repository.GetUseCount(state.get()), 1) << "the procedure's";
    for (int reading = 0; reading < 2; ++reading) {
        SCOPED_TRACE("reading " + std::to_string(reading + 1));
        page.Unload(false);
        // The pages' uses of the font stay; the last user lets it go.
        while (repository.GetUseCount(font.get()) > 0)
            repository.ReleaseUse(font);
        EXPECT_FALSE(font->IsLoaded());
        EXPECT_TRUE(font->GetGlyphCache().empty());
        EXPECT_EQ(repository.GetUseCount(state.get()), 0);
        EXPECT_FALSE(state->IsLoaded());

        page.Load();
        PagePixels pixels(page);
        EXPECT_EQ(font->GetGlyphCache().size(), 1u);
        EXPECT_EQ(repository.GetUseCount(state.get()), 1);
        EXPECT_NE(pixels.At(15, 15), kTransparent) << "the glyph paints";
    }
}

// Two pages that share font 5, which has no /Resources: its one glyph draws the form /Sq each
// page names, a red square of 10 by 10 at the text's place. Page 2's own content names no form.
std::map<uint32_t, std::string> SharedFormGlyphObjects() {
    const std::string pageResources =
        "/Resources << /Font << /T 5 0 R >> /XObject << /Sq 7 0 R >> >>";
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 2 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 40] /Contents 4 0 R " + pageResources +
                " >>"},
        {4, PdfBuilder::Stream("", "BT /T 10 Tf 10 10 Td (A) Tj ET")},
        {5,
         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /sq 6 0 R >> "
         "/Encoding << /Differences [65 /sq] >> /FirstChar 65 /LastChar 65 /Widths [1000] >>"},
        {6, PdfBuilder::Stream("", "1000 0 d0 /Sq Do")},
        {7, PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000]",
                               "1 0 0 rg 0 0 1000 1000 re f")},
        {8, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 40] /Contents 9 0 R " + pageResources +
                " >>"},
        {9, PdfBuilder::Stream("", "BT /T 10 Tf 50 10 Td (A) Tj ET")},
    };
}

TEST_F(DocumentType3Test, AFormAGlyphDrawsOutlivesThePageThatFirstSelectedTheFont) {
    // The glyph is parsed once, with page 1's names; page 1 then lets go of everything it
    // holds, and page 2 still shows the glyph's square.
    document_ = Open(SharedFormGlyphObjects());
    Page& first = *document_->GetPageRepository().Find(0);
    Page& second = *document_->GetPageRepository().Find(1);
    // Where pdftoppm paints the squares, the pixels are opaque here; what is outside stays clear.
    const auto painted = [](uint32_t pixel) { return (pixel >> 24) == 0xFFu; };
    first.Load();
    EXPECT_TRUE(painted(PagePixels(first).At(15, 15)));
    second.Load();
    first.Unload(false);
    ASSERT_FALSE(first.IsLoaded());
    PagePixels pixels(second);
    EXPECT_TRUE(painted(pixels.At(55, 15)));
    EXPECT_EQ(pixels.At(45, 15), kTransparent);
    EXPECT_EQ(pixels.At(55, 25), kTransparent);

    // The form is the font's to give back: once no page uses the font, it goes too.
    Repository& repository = *document_->GetRepository();
    PDFObjectReference fontReference(5, 0);
    PDFObjectReference formReference(7, 0);
    const std::shared_ptr<XObject> form = repository.GetXObject(&formReference);
    ASSERT_NE(form, nullptr);
    repository.ReleaseUse(form);
    EXPECT_EQ(repository.GetUseCount(form.get()), 1) << "the glyph's";
    const std::shared_ptr<FontResource> font = repository.GetFont(&fontReference);
    repository.ReleaseUse(font);
    second.Unload(false);
    while (repository.GetUseCount(font.get()) > 0)
        repository.ReleaseUse(font);
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(repository.GetUseCount(form.get()), 0);
    EXPECT_FALSE(form->IsLoaded());
}

TEST_F(DocumentType3Test, BrokenProceduresLeaveThePageDrawable) {
    // The broken font's text paints nothing; what comes after it on the page still paints.
    Page& page = LoadPage(
        "0 0 1 rg BT /Broken 10 Tf 10 10 Td (ABC) Tj ET 0 1 0 rg 80 10 10 10 re f "
        "BT /T3 10 Tf 60 10 Td (C) Tj ET");
    PagePixels pixels(page);
    EXPECT_EQ(pixels.At(15, 15), kTransparent);
    EXPECT_EQ(pixels.At(25, 15), kTransparent);
    EXPECT_EQ(pixels.At(85, 15), kGreen);
    EXPECT_EQ(pixels.At(65, 15), kGreen);
}

}  // namespace
}  // namespace Core
