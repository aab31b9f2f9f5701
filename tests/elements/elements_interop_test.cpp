// A page whose content and Resources are written by the page elements and the page resources,
// saved by the file writer: qpdf finds no fault in it, poppler paints what the elements say,
// and after qpdf has rewritten it (object streams, renumbered objects) the page resources
// find the same resources again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_resources.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ObjectText;
using Testing::ScratchFolder;
using Testing::TestClip;
using Testing::TestElement;

// Pixels of a binary PPM (P6, 8 bits).
struct Ppm {
    int width = 0;
    int height = 0;
    std::string pixels;

    static Ppm Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        Ppm ppm;
        in >> magic >> ppm.width >> ppm.height >> maximum;
        in.get();
        ppm.pixels.assign(std::istreambuf_iterator<char>(in), {});
        return ppm;
    }
    // 0xRRGGBB at (x, y), y counted from the top.
    uint32_t At(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return static_cast<uint8_t>(pixels.at(at)) << 16 |
               static_cast<uint8_t>(pixels.at(at + 1)) << 8 |
               static_cast<uint8_t>(pixels.at(at + 2));
    }
};

// Whether each channel of two 0xRRGGBB colours differs by at most the tolerance.
bool Near(uint32_t rgb, uint32_t expected, int tolerance = 6) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(rgb >> shift & 0xFF);
        const int b = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

class ElementsInterop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // A one-page file of 200 by 200 points with an empty content stream; object 5 is the
    // standard Courier font.
    std::filesystem::path EmptyPage() {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Object(3,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> "
                   "/Contents 4 0 R >>");
        pdf.Object(4, Testing::PdfBuilder::Stream("", ""));
        std::string widths;
        for (int code = 32; code <= 126; ++code)
            widths += " 600";
        pdf.Object(5,
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 32 "
                   "/LastChar 126 /Widths [" +
                       widths + "] >>");
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R");
        return scratch_.Write("empty.pdf", pdf.Finish(xref));
    }

    // The page of the file given the content and the Resources dictionary the resources build
    // again, saved; qpdf must find no fault in it.
    std::filesystem::path SavePage(PDFFile& file, const std::string& content,
                                   PageResources& resources) {
        auto stream = std::make_shared<PDFObjectStream>(std::string_view(content));
        std::shared_ptr<PDFObjectReference> contents = file.AddIndirectObject(stream);
        auto* pageObject =
            static_cast<PDFObjectDictionary*>(file.LoadObjByRef(PDFObjectReference(3, 0)));
        pageObject->SetObject("Contents", *contents);
        pageObject->SetObject("Resources", resources.BuildDictionary());
        file.MarkObjectChanged(3);
        const std::filesystem::path saved = scratch_ / "written.pdf";
        {
            File target;
            EXPECT_TRUE(target.Create(saved));
            SaveContext saveContext;
            EXPECT_TRUE(file.Save(target, saveContext));
            target.Close();
        }
        const auto check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
            << check.out;
        return saved;
    }

    // The first page drawn by poppler at 72 dots per inch.
    Ppm Render(const std::filesystem::path& saved) {
        const auto drawn = RunTool(
            scratch_, {"pdftoppm", "-r", "72", saved.string(), (scratch_ / "page").string()});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        return Ppm::Read(scratch_ / "page-1.ppm");
    }

    Testing::StartedEngine engine_;
    ScratchFolder scratch_;
};

TEST_F(ElementsInterop, WrittenContentIsValidAndPaintsWhatTheElementsSay) {
    PDFFile file;
    file.Load(EmptyPage());
    Repository repository(file);

    auto calRgb = std::make_shared<ColorSpaceCieRgb>();
    calRgb->Load(Testing::ObjectText::Parse("[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]").get(),
                 &repository);
    PageElementSequence page;
    GraphicsParameters red;
    red.fillColor = Color::MakeRgb(1.0f, 0.0f, 0.0f);
    page.Append(std::make_unique<TestElement>("10 10 50 50 re f", Math::Rectangle(), red));
    GraphicsParameters halfBlack;
    halfBlack.fillAlpha = 0.5f;
    page.Append(std::make_unique<TestElement>("100 10 50 50 re f", Math::Rectangle(), halfBlack));
    GraphicsParameters clippedBlue;
    clippedBlue.fillColor = Color::MakeRgb(0.0f, 0.0f, 1.0f);
    clippedBlue.clipping = std::make_shared<CClipping>();
    clippedBlue.clipping->AddClipObject(
        std::make_shared<TestClip>("100 100 50 50 re", Math::Rectangle()));
    page.Append(
        std::make_unique<TestElement>("90 90 100 100 re f", Math::Rectangle(), clippedBlue));
    auto span = std::make_unique<BDCElement>(
        "Span", static_cast<PDFObjectDictionary&>(*Testing::ObjectText::Parse("<< /MCID 0 >>")));
    GraphicsParameters green;
    green.fillColor = std::make_shared<Color>(calRgb, std::vector<float>{0.0f, 1.0f, 0.0f});
    span->Append(std::make_unique<TestElement>("10 100 50 50 re f", Math::Rectangle(), green));
    page.Append(std::move(span));

    PageResources resources(&repository);
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    page.WriteContent(out, resources, context, file);
    const std::string content = out.GetString();
    // The clipping ends before the marked content begins: a q and its Q lie on one side of a
    // BDC or the other.
    EXPECT_EQ(content,
              "1.0 0.0 0.0 rg\n10 10 50 50 re f\n0.0 g\n/Gs0 gs\n100 10 50 50 re f\nq\n100 100 "
              "50 50 re W n\n0.0 0.0 1.0 rg\n/Gs1 gs\n90 90 100 100 re f\nQ\n/Span <</MCID 0>> "
              "BDC\n/Cs0 cs\n0.0 1.0 0.0 sc\n/Gs2 gs\n10 100 50 50 re f\nEMC\n");

    const std::filesystem::path saved = SavePage(file, content, resources);
    const Ppm ppm = Render(saved);
    ASSERT_EQ(ppm.width, 200);
    EXPECT_TRUE(Near(ppm.At(35, 165), 0xFF0000)) << std::hex << ppm.At(35, 165);
    EXPECT_TRUE(Near(ppm.At(125, 165), 0x808080)) << std::hex << ppm.At(125, 165);
    EXPECT_TRUE(Near(ppm.At(125, 75), 0x0000FF)) << std::hex << ppm.At(125, 75);
    EXPECT_TRUE(Near(ppm.At(95, 105), 0xFFFFFF)) << std::hex << ppm.At(95, 105);  // Clipped.
    // CalRGB green: green well above red and blue.
    const uint32_t calibrated = ppm.At(35, 75);
    EXPECT_GT(calibrated >> 8 & 0xFF, 150u) << std::hex << calibrated;
    EXPECT_LT(calibrated >> 16 & 0xFF, 100u) << std::hex << calibrated;

    // qpdf renumbers the objects into object streams; the names still find their resources.
    const std::filesystem::path rewritten = scratch_ / "rewritten.pdf";
    const auto qpdf =
        RunTool(scratch_, {"qpdf", "--object-streams=generate", "--compress-streams=y",
                           saved.string(), rewritten.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    PDFFile again;
    again.Load(rewritten);
    Repository otherRepository(again);
    ASSERT_NE(again.GetXrefTable()->GetRoot(), nullptr);
    // The page is the page tree's first kid.
    PDFObjectDictionary* catalog = again.GetXrefTable()->GetRoot()->AsDictionary(again);
    ASSERT_NE(catalog, nullptr);
    PDFObjectDictionary* pages = catalog->GetObject("Pages")->AsDictionary(again);
    PDFObjectDictionary* pageAgain =
        pages->GetObject("Kids")->AsArray(again)->Get(0)->AsDictionary(again);
    ASSERT_NE(pageAgain, nullptr);
    PageResources readBack(&otherRepository);
    readBack.Load(pageAgain->GetObject("Resources")->AsDictionary(again));
    std::shared_ptr<Resource> state = readBack.Get("Gs0", Resource::kGraphicsState);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->HasReference());
    std::shared_ptr<Resource> space = readBack.Get("Cs0", Resource::kColorSpace);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(static_cast<ColorSpace&>(*space).GetSpaceKind(), ColorSpace::kCalRgb);
    // Written again, unchanged resources keep their references.
    std::unique_ptr<PDFObjectDictionary> dictionary = readBack.BuildDictionary();
    CMemory_Output_Buffer written;
    dictionary->Save(written);
    const std::string text = written.GetString();
    EXPECT_NE(
        text.find("/Gs0 " + std::to_string(state->GetReference()->GetObjectNumber()) + " 0 R"),
        std::string::npos)
        << text;
}

// Paths placed by a CTM, a clipping path under a scaled CTM and text runs in a standard font,
// written by the elements: qpdf finds no fault, pdftotext reads the text and poppler paints
// the path, the clip and the text where the elements say.
TEST_F(ElementsInterop, PathsClipsAndTextRunsAreReadAndPaintedByOtherTools) {
    PDFFile file;
    file.Load(EmptyPage());
    Repository repository(file, Testing::TestFontFactory());

    PageElementSequence page;
    // A red square, stroked blue, placed by a CTM.
    GraphicsParameters red;
    red.fillColor = Color::MakeRgb(1, 0, 0);
    red.strokeColor = Color::MakeRgb(0, 0, 1);
    red.lineWidth = 2.0f;
    red.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 10, 10);
    auto square = std::make_unique<VectorImage>(red);
    square->AddRect(0, 0, 20, 20);
    square->SetPaintOperation(VectorImage::FillStroke);
    page.Append(std::move(square));

    // A green fill over the right half of the page, clipped to a circle scaled by its CTM.
    auto circle = std::make_shared<VectorImage>(GraphicsParameters());
    circle->params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    circle->AddEllipse(60.0f, 10.0f, 30.0f, 30.0f);
    circle->SetClip(true);
    GraphicsParameters green;
    green.fillColor = Color::MakeRgb(0, 1, 0);
    green.clipping = std::make_shared<CClipping>();
    green.clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(circle));
    auto fill = std::make_unique<VectorImage>(green);
    fill->AddRect(100, 0, 100, 200);
    fill->SetPaintOperation(VectorImage::Fill);
    page.Append(std::move(fill));

    // Two runs of text in Courier.
    PDFObjectReference fontReference(5, 0);
    TextState state;
    state.font = CCore_Font(repository.GetFont(&fontReference), "F7");
    state.font.size = 12.0f;
    auto text = std::make_unique<TextObject>(nullptr);
    TextObject* textObject = text.get();
    Math::Matrix textMatrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 20, 170);
    text->Append(std::make_unique<CPhrase>(textObject, ObjectText::Parse("(Hello)").get(),
                                           textMatrix, state, GraphicsParameters()));
    textMatrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 20, 150);
    text->Append(std::make_unique<CPhrase>(textObject, ObjectText::Parse("(paths)").get(),
                                           textMatrix, state, GraphicsParameters()));
    page.Append(std::move(text));

    PageResources resources(&repository);
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    page.WriteContent(out, resources, context, file);
    const std::string content = out.GetString();
    EXPECT_NE(content.find("q\n2.0000 0.0000 0.0000 2.0000 10.0000 10.0000 cm\n0.0 0.0 20.0 "
                           "20.0 re\nB\nQ\n"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("W n\n0.5000 0.0000 0.0000 0.5000 0.0000 0.0000 cm\n"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("BT\n/F0 12.0 Tf\n"), std::string::npos) << content;

    const std::filesystem::path saved = SavePage(file, content, resources);
    const auto extracted = RunTool(scratch_, {"pdftotext", saved.string(), "-"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    EXPECT_NE(extracted.out.find("Hello"), std::string::npos) << extracted.out;
    EXPECT_NE(extracted.out.find("paths"), std::string::npos) << extracted.out;

    const Ppm ppm = Render(saved);
    ASSERT_EQ(ppm.width, 200);
    // Page (30, 30) is inside the red square; (10, 30) on its blue edge.
    EXPECT_TRUE(Near(ppm.At(30, 170), 0xFF0000, 8)) << std::hex << ppm.At(30, 170);
    EXPECT_TRUE(Near(ppm.At(10, 170), 0x0000FF, 8)) << std::hex << ppm.At(10, 170);
    // The circle's centre (150, 50) is green; (105, 100) lies in the filled band but outside
    // the circle, (190, 10) too.
    EXPECT_TRUE(Near(ppm.At(150, 150), 0x00FF00, 8)) << std::hex << ppm.At(150, 150);
    EXPECT_TRUE(Near(ppm.At(105, 100), 0xFFFFFF, 8)) << std::hex << ppm.At(105, 100);
    EXPECT_TRUE(Near(ppm.At(190, 190), 0xFFFFFF, 8)) << std::hex << ppm.At(190, 190);
    // Some of the first run's glyphs are painted dark.
    int dark = 0;
    for (int x = 20; x < 70; ++x)
        for (int y = 20; y < 32; ++y)
            dark += (ppm.At(x, y) & 0xFF) < 128 ? 1 : 0;
    EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace Core
