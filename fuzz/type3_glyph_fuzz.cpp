// Arbitrary bytes as a glyph procedure of a Type 3 font whose own resources name the font
// itself: a page's text in that font is built into elements and drawn. Nothing may crash or
// run without end; engine errors may end a build or a drawing, never the process.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/document/model/engine_resource_factory.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using Core::Testing::PdfBuilder;

// Object 3 holds the procedure of glyph /a; glyph /b is a plain square.
std::string FileOf(std::string_view procedure) {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Font << /T 2 0 R >> >>");
    pdf.Object(2,
               "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
               "0.001 0 0] /CharProcs << /a 3 0 R /b 4 0 R >> /Encoding << /Differences [97 /a "
               "/b] >> /FirstChar 97 /LastChar 98 /Widths [1000 1000] /Resources << /Font << /T 2 "
               "0 R >> >> >>");
    pdf.Object(3, PdfBuilder::Stream("", procedure));
    pdf.Object(4, PdfBuilder::Stream("", "1000 0 d0 0 0 800 800 re f"));
    return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 5"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string pdf = FileOf(std::string_view(reinterpret_cast<const char*>(data), size));
    static FuzzInput::MemoryFile input;
    Core::PDFFile file;
    try {
        file.Load(input.Fill(pdf));
    } catch (const std::runtime_error&) {
        return 0;
    }
    Core::Repository repository(file, Core::MakeEngineResourceFactory());
    Core::PageResources resources(&repository);
    resources.Load(
        static_cast<Core::PDFObjectDictionary*>(file.LoadObjByRef(Core::PDFObjectReference(1, 0))));
    Core::PDFObjectStream content{std::string_view("0 0 1 rg BT /T 10 Tf 2 2 Td (abba) Tj ET")};
    content.SetDataState(Core::StreamDataState::Decoded);
    content.SetReleasable(false);
    Core::PageElementSequence page;
    try {
        page.LoadContentStream(&content, resources);
        Graphics::CairoImage image(48, 16, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(image);
        const Core::CancelFlag notCancelled{false};
        Core::DrawContext context(&surface, Math::Rectangle(), false);
        page.Draw(&context, notCancelled);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
