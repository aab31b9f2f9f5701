// Glyph outlines of Type 1 and TrueType fonts as page drawing asks for them: the glyph of each
// code, its outline from the face, and whole text runs drawn as one path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/true_type_font_resource.h"
#include "engine/fonts/type1_font_resource.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/path.h"

namespace {

const std::string kText =
    "The quick brown fox jumps over the lazy dog; PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS 0123";

// A Type 1 font on the built-in Helvetica program and a TrueType font on the installed
// Liberation Serif face, neither embedded.
const char* kType1Font = "<< /Subtype /Type1 /BaseFont /Helvetica >>";
const char* kTrueTypeFont =
    "<< /Subtype /TrueType /BaseFont /LiberationSerif /FirstChar 32 /LastChar 32 /Widths [250] "
    "/Encoding /WinAnsiEncoding /FontDescriptor << /FontName /LiberationSerif /Flags 34 >> >>";

struct LoadedFont {
    Core::CFree_Type freeType;
    Core::Testing::TestResourceContext context;
    std::shared_ptr<Core::FontResource> font;

    explicit LoadedFont(const char* dictionary) {
        auto object = Core::Testing::ObjectText::Parse(dictionary);
        font = Core::CreateFontResource(&context, freeType, object.get());
        font->Load(object.get(), &context);
    }
    const Core::FreeTypeFace* Face() const {
        if (auto* type1 = dynamic_cast<Core::Type1FontResource*>(font.get()))
            return type1->GetGlyphSource().get();
        if (auto* trueType = dynamic_cast<Core::TrueTypeFontResource*>(font.get()))
            return trueType->GetGlyphSource().get();
        return nullptr;
    }
    // Through the font's outline cache, as drawing asks for them.
    std::shared_ptr<const Graphics::Path> Outline(uint32_t glyph) const {
        if (auto* type1 = dynamic_cast<Core::Type1FontResource*>(font.get()))
            return type1->GlyphOutline(glyph);
        return static_cast<Core::TrueTypeFontResource*>(font.get())->GlyphOutline(glyph);
    }
};

// The glyph of each code and its outline: from the face each time (`cached` 0) or through the
// font's cache (1).
void GlyphOutlines(benchmark::State& state, const char* dictionary) {
    LoadedFont loaded(dictionary);
    const Core::FreeTypeFace* face = loaded.Face();
    if (face == nullptr) {
        state.SkipWithError("no face");
        return;
    }
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        for (char code : kText) {
            const auto glyph =
                static_cast<uint32_t>(loaded.font->GetGlyphIndex(std::string_view(&code, 1)));
            if (cached)
                benchmark::DoNotOptimize(loaded.Outline(glyph));
            else
                benchmark::DoNotOptimize(face->GlyphOutline(glyph));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kText.size()));
}

void BM_Type1GlyphOutlines(benchmark::State& state) {
    GlyphOutlines(state, kType1Font);
}
BENCHMARK(BM_Type1GlyphOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TrueTypeGlyphOutlines(benchmark::State& state) {
    GlyphOutlines(state, kTrueTypeFont);
}
BENCHMARK(BM_TrueTypeGlyphOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One line of text at 12 points on a page-wide bitmap, filled.
void DrawRuns(benchmark::State& state, const char* dictionary) {
    LoadedFont loaded(dictionary);
    Graphics::CairoImage image(640, 40, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    Core::GlyphRun run;
    run.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 4, 30);
    run.fontSize = 12;
    for (char code : kText) {
        const std::string_view one(&code, 1);
        run.glyphs.push_back({loaded.font->GetGlyphIndex(one), loaded.font->GetWidth(one) * 12});
    }
    run.brush = surface.CreateBrush(0xFF000000u);
    for (auto _ : state)
        loaded.font->DrawPhrase(surface, run);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kText.size()));
}

void BM_Type1DrawRun(benchmark::State& state) {
    DrawRuns(state, kType1Font);
}
BENCHMARK(BM_Type1DrawRun)->Unit(benchmark::kMicrosecond);

void BM_TrueTypeDrawRun(benchmark::State& state) {
    DrawRuns(state, kTrueTypeFont);
}
BENCHMARK(BM_TrueTypeDrawRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
