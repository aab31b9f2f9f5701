// A Type 3 font that Ghostscript writes from a PostScript program: the document draws its glyph
// procedures where the glyphs stand and nowhere else, a setcachedevice glyph (d1) in the colour
// of the text and a setcharwidth glyph (d0) in the colour it sets itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/fonts/type3_font_resource.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/repository.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;

class OpenDocument final : public Document {
public:
    bool RequestPassword() override { return true; }
    void SetModified() override {}
};

// Glyph A fills an 800-unit square after setcachedevice, glyph B the same square in red after
// setcharwidth; "AB" is shown in blue at 20 points from (20, 20) on a page of 200 by 60.
constexpr const char* kProgram =
    "%!PS\n<< /PageSize [200 60] >> setpagedevice\n"
    "/Marks 8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def\n"
    "/FontBBox [0 0 1000 1000] def /Encoding 256 array def\n"
    "0 1 255 { Encoding exch /.notdef put } for Encoding 65 /shape put Encoding 66 /red put\n"
    "/Square { 0 0 moveto 800 0 lineto 800 800 lineto 0 800 lineto closepath fill } def\n"
    "/BuildChar { exch begin Encoding exch get dup /shape eq\n"
    "  { pop 1000 0 0 0 800 800 setcachedevice Square }\n"
    "  { /red eq { 1000 0 setcharwidth 1 0 0 setrgbcolor Square } { 1000 0 setcharwidth }\n"
    "    ifelse } ifelse end } def\n"
    "currentdict end /Marks exch definefont pop\n"
    "/Marks findfont 20 scalefont setfont 0 0 1 setrgbcolor 20 20 moveto (AB) show showpage\n";

TEST(Type3FontInterop, GhostscriptProceduresDrawWhereTheGlyphsAre) {
    ScratchFolder scratch;
    const auto source = scratch.Write("marks.ps", kProgram);
    const auto pdf = scratch.Path() / "marks.pdf";
    const auto made = RunTool(scratch, {"ps2pdf", source.string(), pdf.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    Page& page = *document.GetPageRepository().Find(0);
    page.Load();
    bool type3 = false;
    for (const auto& font : document.GetRepository()->GetFonts().GetAll())
        type3 = type3 || dynamic_cast<Type3FontResource*>(font.get()) != nullptr;
    ASSERT_TRUE(type3) << "Ghostscript kept no Type 3 font";

    Graphics::CairoImage image(200, 60, Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface surface(image);
        surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 60);
        const CancelFlag notCancelled{false};
        DrawContext context(&surface, Math::Rectangle(), false);
        page.GetContent().Draw(&context, notCancelled);
    }
    const Graphics::LockedBits bits = image.LockBits(false);
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(bits.second + bits.first * (59 - y))[x];
    };
    // The squares span 16 points from x = 20 and x = 40, y = 20 to 36.
    EXPECT_EQ(at(28, 28), 0xFF0000FFu) << "setcachedevice glyph in the text's blue";
    EXPECT_EQ(at(48, 28), 0xFFFF0000u) << "setcharwidth glyph in its own red";
    uint32_t painted = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inGlyph =
                y >= 19 && y <= 36 && ((x >= 19 && x <= 36) || (x >= 39 && x <= 56));
            if (!inGlyph && at(x, y) != 0u)
                ++painted;
        }
    }
    EXPECT_EQ(painted, 0u) << "pixels painted outside the glyphs";
    image.UnlockBits();
}

}  // namespace
}  // namespace Core
