// A page whose content and Resources are written by the page elements and the page resources,
// saved by the file writer: qpdf finds no fault in it, poppler paints what the elements say,
// and after qpdf has rewritten it (object streams, renumbered objects) the page resources
// find the same resources again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/file.h"
#include "base/output_buffer.h"
#include "base/test_scratch_folder.h"
#include "colour/color.h"
#include "colour/color_space_cie.h"
#include "colour/test_resource_context.h"
#include "colour/test_started_engine.h"
#include "elements/clipping.h"
#include "elements/content_write_context.h"
#include "elements/marked_content.h"
#include "elements/page_element_sequence.h"
#include "elements/test_elements.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "parser/save_context.h"
#include "parser/test_pdf_builder.h"
#include "parser/xref_table.h"
#include "resources/graphics_state.h"
#include "resources/page_resources.h"
#include "resources/repository.h"
#include "tests/codecs/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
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

class ElementsInterop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // A one-page file of 200 by 200 points with an empty content stream.
    std::filesystem::path EmptyPage() {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Object(3,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> "
                   "/Contents 4 0 R >>");
        pdf.Object(4, Testing::PdfBuilder::Stream("", ""));
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 5 /Root 1 0 R");
        return scratch_.Write("empty.pdf", pdf.Finish(xref));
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
    EXPECT_EQ(content,
              "1.0 0.0 0.0 rg\n10 10 50 50 re f\n0.0 g\n/Gs0 gs\n100 10 50 50 re f\nq\n100 100 "
              "50 50 re W n\n0.0 0.0 1.0 rg\n/Gs1 gs\n90 90 100 100 re f\n/Span <</MCID 0>> "
              "BDC\nQ\n/Cs0 cs\n0.0 1.0 0.0 sc\n/Gs2 gs\n10 100 50 50 re f\nEMC\n");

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
        ASSERT_TRUE(target.Create(saved));
        SaveContext saveContext;
        ASSERT_TRUE(file.Save(target, saveContext));
        target.Close();
    }

    const auto check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
        << check.out;

    const auto drawn =
        RunTool(scratch_, {"pdftoppm", "-r", "72", saved.string(), (scratch_ / "page").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const Ppm ppm = Ppm::Read(scratch_ / "page-1.ppm");
    ASSERT_EQ(ppm.width, 200);
    const auto near = [](uint32_t rgb, uint32_t expected) {
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>(rgb >> shift & 0xFF);
            const int b = static_cast<int>(expected >> shift & 0xFF);
            if (std::abs(a - b) > 6)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(near(ppm.At(35, 165), 0xFF0000)) << std::hex << ppm.At(35, 165);
    EXPECT_TRUE(near(ppm.At(125, 165), 0x808080)) << std::hex << ppm.At(125, 165);
    EXPECT_TRUE(near(ppm.At(125, 75), 0x0000FF)) << std::hex << ppm.At(125, 75);
    EXPECT_TRUE(near(ppm.At(95, 105), 0xFFFFFF)) << std::hex << ppm.At(95, 105);  // Clipped.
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

}  // namespace
}  // namespace Core
