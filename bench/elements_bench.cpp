// The page element tree at page scale: the frame drawn around ten thousand graphics elements,
// the graphics state written for them with its changes, and the name lookups and new names of
// the page resources that the builder and the writer make for every operator.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using namespace Core;

constexpr int kElements = 10000;

// A small element that fills its box, as a rectangle path does.
class BoxElement final : public GraphicsObject {
public:
    BoxElement(const Math::Rectangle& box, const GraphicsParameters& parameters)
        : GraphicsObject(parameters), box_(box) {}
    void DrawInternal(DrawContext* context, const CancelFlag&) override {
        context->surface->FillRectangle(box_, params.MakeBrush(context), Math::Matrix());
    }
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override {
        GraphicsObject::WriteContent(out, resources, context, file);
        out.WriteString("0 0 1 1 re f\n");
    }
    Math::Rectangle GetBoundingBox() const override { return box_; }
    int32_t GetType() const override { return kVectorImage; }
    void Accept(EditablePageElementVisitor&) override {}
    void Accept(PageElementVisitor&) override {}

private:
    Math::Rectangle box_;
};

// Elements in a grid over a 1000-point page; every fifth has its own fill colour, every
// seventh half alpha, the elements of every tenth row share a clipping.
std::unique_ptr<PageElementSequence> Page() {
    auto page = std::make_unique<PageElementSequence>();
    GraphicsParameters base;
    std::shared_ptr<CClipping> clipping;
    for (int i = 0; i < kElements; ++i) {
        const float x = static_cast<float>(i % 100) * 10.0f;
        const float y = static_cast<float>(i / 100) * 10.0f;
        GraphicsParameters params(base);
        if (i % 5 == 0)
            params.fillColor = Color::MakeRgb(x / 1000.0f, y / 1000.0f, 0.5f);
        if (i % 7 == 0)
            params.fillAlpha = 0.5f;
        if ((i / 100) % 10 == 0) {
            if (i % 100 == 0)
                clipping = std::make_shared<CClipping>();
            params.clipping = clipping;
        }
        page->Append(
            std::make_unique<BoxElement>(Math::Rectangle(x, y + 8.0f, x + 8.0f, y), params));
    }
    return page;
}

void DrawElements(benchmark::State& state) {
    Graphics::CairoImage image(1000, 1000, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    std::unique_ptr<PageElementSequence> page = Page();
    const CancelFlag cancel{false};
    // The whole page, or a tile of a tenth of it (most elements are skipped).
    const Math::Rectangle area =
        state.range(0) == 0 ? Math::Rectangle() : Math::Rectangle(0.0f, 100.0f, 1000.0f, 0.0f);
    for (auto _ : state) {
        DrawContext context(&surface, area, false);
        page->Draw(&context, cancel);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(DrawElements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A file to write into: the graphics states become new objects of it.
class ScratchFile {
public:
    ScratchFile() {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog >>");
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R");
        file.Load(scratch_.Write("bench.pdf", pdf.Finish(xref)));
    }
    PDFFile file;

private:
    Testing::ScratchFolder scratch_;
};

void WriteElements(benchmark::State& state) {
    ScratchFile scratch;
    Repository repository(scratch.file);
    std::unique_ptr<PageElementSequence> page = Page();
    size_t bytes = 0;
    for (auto _ : state) {
        PageResources resources(&repository);
        ContentWriteContext context;
        CMemory_Output_Buffer out;
        page->WriteContent(out, resources, context, scratch.file);
        bytes = static_cast<size_t>(out.GetPosition());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteElements)->Unit(benchmark::kMillisecond);

// The builder's lookups: names of a Resources dictionary of 200 fonts, each found in the
// table after its first use.
void LookUpNames(benchmark::State& state) {
    ScratchFile scratch;
    Repository repository(scratch.file);
    PDFObjectDictionary fonts;
    for (int i = 0; i < 200; ++i) {
        // A font that loads: a standard face needs no program in the file.
        PDFObjectDictionary font;
        font.SetObject("Type", PDFObjectName("Font"));
        font.SetObject("Subtype", PDFObjectName("Type1"));
        font.SetObject("BaseFont", PDFObjectName("Helvetica"));
        fonts.SetObject("F" + std::to_string(i), font);
    }
    PDFObjectDictionary dictionary;
    dictionary.SetObject("Font", fonts);
    PageResources resources(&repository);
    resources.Load(&dictionary);
    std::vector<std::string> names;
    for (int i = 0; i < kElements; ++i)
        names.push_back("F" + std::to_string(i * 7 % 200));
    // The fonts are loaded once, before the timing: what is measured is the lookup.
    for (int i = 0; i < 200; ++i)
        benchmark::DoNotOptimize(resources.Get("F" + std::to_string(i), Resource::kFont));
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(resources.Get(name, Resource::kFont));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(LookUpNames)->Unit(benchmark::kMillisecond);

// The writer's new names: a graphics state for each of ten thousand elements.
void DealNewNames(benchmark::State& state) {
    std::vector<std::shared_ptr<Resource>> states;
    for (int i = 0; i < kElements; ++i)
        states.push_back(std::make_shared<CGraphics_State>());
    for (auto _ : state) {
        PageResources resources(nullptr);
        for (const auto& graphicsState : states)
            benchmark::DoNotOptimize(resources.AddResource(graphicsState));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(DealNewNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
