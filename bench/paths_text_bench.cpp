// Paths and text at page scale: ten thousand filled and stroked paths drawn and written, the
// text runs of TJ arrays in a standard font with their bounds, and drawing under a clip made
// by a path and by text shown in a clipping mode.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_clip_object.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace Core;

// Measures drawing and writing of page elements built in memory. Each benchmark builds its input
// before its timed loop, so the timings cover the drawing, writing or TJ splitting and not the
// set-up. The text and writing cases share a small PDF from FontFile, whose font object a
// Repository turns into the text state. Contexts, resources and output buffers are made anew in
// each iteration, while images, surfaces and repositories last for the whole run.
constexpr int kPaths = 10000;

// Rectangles filled on even places, curves stroked on odd ones, over a 1000-point page.
std::unique_ptr<PageElementSequence> Paths() {
    auto page = std::make_unique<PageElementSequence>();
    for (int i = 0; i < kPaths; ++i) {
        // The paths form a grid of 100 columns and 100 rows, 10 points apart. For i = 4237, x is
        // 370 and y is 420, and the odd index makes it a stroked curve. With more than 10000
        // paths, y would reach 1000 and leave the page.
        const float x = static_cast<float>(i % 100) * 10.0f;
        const float y = static_cast<float>(i / 100) * 10.0f;
        GraphicsParameters params;
        params.fillColor = Color::MakeRgb(x / 1000.0f, y / 1000.0f, 0.5f);
        auto path = std::make_unique<VectorImage>(params);
        if (i % 2 == 0) {
            path->AddRect(x, y, 8.0f, 8.0f);
            path->SetPaintOperation(VectorImage::Fill);
        } else {
            path->MoveTo(x, y);
            path->CurveTo(x + 2.0f, y + 8.0f, x + 6.0f, y + 8.0f, x + 8.0f, y);
            path->SetPaintOperation(VectorImage::Stroke);
        }
        page->Append(std::move(path));
    }
    return page;
}

// A file with the standard Helvetica font as object 2.
class FontFile {
public:
    // Both members exist before this body runs, so scratch_ can be used here although it is
    // declared after file. /Size is 3 because it must be one more than the highest object number,
    // 2.
    FontFile() {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog >>");
        pdf.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 3 /Root 1 0 R");
        file.Load(scratch_.Write("bench.pdf", pdf.Finish(xref)));
    }
    PDFFile file;

private:
    Testing::ScratchFolder scratch_;
};

TextState Helvetica(Repository& repository) {
    // The number must match the font object that FontFile writes.
    PDFObjectReference reference(2, 0);
    TextState state;
    state.font = CCore_Font(repository.GetFont(&reference), "F1");
    // The size is set after the font is assigned, since the assignment replaces the whole font,
    // its size included.
    state.font.size = 10.0f;
    return state;
}

void DrawPaths(benchmark::State& state) {
    Graphics::CairoImage image(1000, 1000, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    std::unique_ptr<PageElementSequence> page = Paths();
    const CancelFlag cancel{false};
    for (auto _ : state) {
        DrawContext context(&surface, Math::Rectangle(), false);
        page->Draw(&context, cancel);
    }
    // Counting paths rather than passes makes the reported rate paths per second.
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(DrawPaths)->Unit(benchmark::kMillisecond);

void WritePaths(benchmark::State& state) {
    FontFile scratch;
    Repository repository(scratch.file);
    std::unique_ptr<PageElementSequence> page = Paths();
    for (auto _ : state) {
        PageResources resources(&repository);
        ContentWriteContext context;
        // A new buffer per iteration keeps one pass's output from adding to the next.
        CMemory_Output_Buffer out;
        page->WriteContent(out, resources, context, scratch.file);
        benchmark::DoNotOptimize(out.GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(WritePaths)->Unit(benchmark::kMillisecond);

// A line of 100 words with kerning numbers between them, shown with TJ and measured.
void ShowTjArrays(benchmark::State& state) {
    FontFile scratch;
    Repository repository(scratch.file);
    const TextState text = Helvetica(repository);
    std::string array = "[";
    // The number is (i % 7) * 40, so it runs from 0 to 240: i = 9 gives "(word9) -80 ". TJ
    // subtracts thousandths of the font size, so -80 at size 10 widens the gap by 0.8 units.
    for (int i = 0; i < 100; ++i)
        array += "(word" + std::to_string(i) + ") -" + std::to_string(i % 7 * 40) + " ";
    array += "]";
    const std::unique_ptr<PDFObject> parsed = Testing::ObjectText::Parse(array);
    TextObject object(nullptr);
    for (auto _ : state) {
        // The list is local to the iteration, so freeing the phrases is timed along with making
        // them.
        std::list<std::unique_ptr<CPhrase>> runs;
        Math::Matrix textMatrix;
        CPhrase::GetPhrases(runs, &object, parsed.get(), textMatrix, text, GraphicsParameters());
        float width = 0.0f;
        for (const auto& run : runs)
            width += run->GetBoundingBox().Width();
        benchmark::DoNotOptimize(width);
    }
    // The 100 here must follow the word count of the loop that builds the array.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(ShowTjArrays)->Unit(benchmark::kMicrosecond);

// A filled page drawn under a circle clip (0) or under a text clip of 20 lines of text (1).
void DrawClipped(benchmark::State& state) {
    FontFile scratch;
    Repository repository(scratch.file);
    TextState text = Helvetica(repository);
    // Mode 7 adds the glyphs to the clipping path without filling or stroking them.
    text.renderingMode = 7;
    // Declared outside the branch because the text clip receives its address, which has to stay
    // valid while the loop draws.
    TextObject object(nullptr);
    auto clipping = std::make_shared<CClipping>();
    if (state.range(0) == 0) {
        auto circle = std::make_shared<VectorImage>(GraphicsParameters());
        circle->AddEllipse(100.0f, 100.0f, 800.0f, 800.0f);
        clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(circle));
    } else {
        const auto line = Testing::ObjectText::Parse(
            "(The quick brown fox jumps over the lazy dog, again and again and again)");
        for (int i = 0; i < 20; ++i) {
            // Only the vertical offset changes: the lines sit at y = 20, 60 and so on up to 780.
            Math::Matrix textMatrix =
                Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 20.0f, 40.0f * i + 20.0f);
            object.Append(std::make_unique<CPhrase>(&object, line.get(), textMatrix, text,
                                                    GraphicsParameters()));
        }
        clipping->AddClipObject(std::make_shared<CPhrase_Clip_Object>(&object));
    }
    GraphicsParameters params;
    params.fillColor = Color::MakeRgb(1.0f, 0.0f, 0.0f);
    params.clipping = clipping;
    VectorImage fill(params);
    // The rectangle covers the whole image, so the clip alone decides which pixels turn red.
    fill.AddRect(0.0f, 0.0f, 1000.0f, 1000.0f);
    fill.SetPaintOperation(VectorImage::Fill);
    Graphics::CairoImage image(1000, 1000, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    const CancelFlag cancel{false};
    for (auto _ : state) {
        DrawContext context(&surface, Math::Rectangle(), false);
        fill.Draw(&context, cancel);
    }
}
// The two arguments are reported as separate results, DrawClipped/0 and DrawClipped/1.
BENCHMARK(DrawClipped)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// This defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
