#pragma once

// Test support: a one-page PDF of 612 x 792 points written byte by byte around a content
// stream, with the resources the content names: images /Im1 (2 x 2 DeviceRGB) and /Big (100 x
// 100 grey), graphics states /Multiply and /Screen that set those blend modes, an axial
// shading /Sh1, the font /F1 (Helvetica), a form /Fm1 (a blue box from 20,20 to 80,50 in a
// 100 x 100 box) and a form /Fm2 (the same box with "Boxed" in black, 10 units high, from 30,30)
// and /Fm3 (nothing but "Bare" at 10,10), and graphics states of luminosity soft masks: /Letters
// (its group "Faded" in white, 20 units high, from 10,10), /LightLetters (the same group over
// a white backdrop) and /Box (a white box from 0,0 to 50,50).

#include <filesystem>
#include <string>

#include "convert/page_context.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"

#include <gtest/gtest.h>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::Preprocessing::Testing {

inline std::string OnePagePdf(const std::string& content,
                              const std::string& mediaBox = "0 0 612 792", int32_t rotate = 0) {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.Object(
        3,
        "<</Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Rotate " +
            std::to_string(rotate) +
            " /Contents 4 0 R /Resources <</XObject <</Im1 5 0 R /Big 6 0 R /Fm1 9 0 R /Fm2 10 0 R "
            "/Fm3 11 0 R>> "
            "/ExtGState <</Multiply <</BM /Multiply>> /Screen <</BM /Screen>> "
            "/Letters <</SMask <</S /Luminosity /G 12 0 R>>>> "
            "/LightLetters <</SMask <</S /Luminosity /G 12 0 R /BC [1]>>>> "
            "/Box <</SMask <</S /Luminosity /G 13 0 R>>>>>> "
            "/Shading <</Sh1 7 0 R>> /Font <</F1 8 0 R>>>>>>");
    // /Fm1 is added to the XObjects below.
    pdf.Object(4, Core::Testing::PdfBuilder::Stream("", content));
    pdf.Object(5, Core::Testing::PdfBuilder::Stream(
                      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                      "/BitsPerComponent 8",
                      std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)));
    pdf.Object(6, Core::Testing::PdfBuilder::Stream(
                      "/Type /XObject /Subtype /Image /Width 100 /Height 100 /ColorSpace "
                      "/DeviceGray /BitsPerComponent 8",
                      std::string(10000, '\x80')));
    pdf.Object(7,
               "<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function "
               "<</FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1>>>>");
    pdf.Object(8, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    pdf.Object(
        9, Core::Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]",
                                             "0 0 1 rg 20 20 60 30 re f"));
    pdf.Object(10, Core::Testing::PdfBuilder::Stream(
                       "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources <</Font "
                       "<</F1 8 0 R>>>>",
                       "0 0 1 rg 20 20 60 30 re f 0 0 0 rg BT /F1 10 Tf 30 30 Td (Boxed) Tj ET"));
    pdf.Object(11, Core::Testing::PdfBuilder::Stream(
                       "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources <</Font "
                       "<</F1 8 0 R>>>>",
                       "BT /F1 10 Tf 10 10 Td (Bare) Tj ET"));
    const std::string group =
        "/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group <</S /Transparency /CS "
        "/DeviceGray>> /Resources <</Font <</F1 8 0 R>>>>";
    pdf.Object(
        12, Core::Testing::PdfBuilder::Stream(group, "0.8 g BT /F1 20 Tf 10 10 Td (Faded) Tj ET"));
    pdf.Object(13, Core::Testing::PdfBuilder::Stream(group, "1 g 0 0 50 50 re f"));
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 14 /Root 1 0 R");
    return pdf.Finish(xref);
}

// "q a 0 0 d x y cm /Im1 Do Q": an image placed a x d at (x, y).
inline std::string Image(float x, float y, float a = 10, float d = 10,
                         const std::string& name = "Im1", const std::string& state = "") {
    return "q " + (state.empty() ? std::string() : "/" + state + " gs ") + std::to_string(a) +
           " 0 0 " + std::to_string(d) + " " + std::to_string(x) + " " + std::to_string(y) +
           " cm /" + name + " Do Q\n";
}

// A one-page file of the content, loaded, with its elements collected as the conversion job
// collects them.
class TestPage {
public:
    explicit TestPage(const std::string& content, const std::string& mediaBox = "0 0 612 792") {
        EXPECT_TRUE(document_.Load(scratch_.Write("page.pdf", OnePagePdf(content, mediaBox)), {}));
        data.page = document_.GetPageRepository().GetLoadedPage(0);
        CollectPageElements(*data.page, data.elements);
    }
    ~TestPage() { ReleasePageElements(data.elements, parts_); }
    TestPage(const TestPage&) = delete;
    TestPage& operator=(const TestPage&) = delete;

    // The element of the working sequence at the index.
    Core::PageElement* At(size_t index) { return data.elements.GetChildren().at(index).get(); }
    Core::GraphicsObject& Graphic(size_t index) {
        return static_cast<Core::GraphicsObject&>(*At(index));
    }

    PageData data;

private:
    class Document final : public Core::Document {
    public:
        bool RequestPassword() override { return true; }
    };

    Core::Testing::ScratchFolder scratch_;
    Document document_;
    OwnedParts parts_;
};

}  // namespace Converter::Preprocessing::Testing
