// Loads a Type 1 or TrueType font through the font factory from bytes: the font dictionary
// (object 1), a NUL, the dictionary entries of a program stream (object 2, which the font may
// name as a /FontFile), a NUL and the stream's data. Broken fonts must fail with a runtime
// error; a loaded font must answer every code, name and style, and draw its glyphs.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "fuzz/font_fuzz_input.h"

namespace {

void Exercise(Core::FontResource& font) {
    Graphics::CairoImage image(32, 32, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    Core::GlyphRun run;
    run.fontSize = 8;
    run.renderMode = 2;
    run.brush = surface.CreateBrush(0xFF000000u);
    run.pen = surface.CreatePen(0xFF0000FFu, 1.0f);
    for (int code = 0; code < 256; ++code) {
        const std::string codes(1, static_cast<char>(code));
        run.glyphs.push_back({font.GetGlyphIndex(codes), font.GetWidth(codes) * 8});
        (void)font.UnicodeOf(codes);
    }
    font.DrawPhrase(surface, run);
    (void)font.GetName();
    const int32_t style = font.GetStyle();
    if (style < 0 || style > 3)
        __builtin_trap();
    const int32_t source = font.GetProgramSource();
    if (source < Core::kProgramSourceOwn || source > Core::kProgramSourceStandard)
        __builtin_trap();
    (void)font.GetAscent();
    (void)font.GetDescent();
}

}  // namespace

// Fonts without programs look among the installed ones; fontconfig keeps its configuration for
// the whole process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Core::PDFFile file;
    if (!FuzzFontInput::LoadFile(data, size, file))
        return 0;
    Core::Testing::FileResourceContext context(file);
    static Core::CFree_Type freeType;
    const std::shared_ptr<Core::FontResource> font =
        FuzzFontInput::LoadFactoryFont(context, freeType);
    if (font == nullptr || !font->IsLoaded())
        return 0;
    Exercise(*font);
    font->Unload();
    return 0;
}
