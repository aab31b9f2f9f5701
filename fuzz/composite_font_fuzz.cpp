// Loads a Type 0 font from bytes: the font dictionary (object 1, which holds or names its
// descendant), a NUL, the dictionary entries of a stream (object 2, which the font may name as
// its program, /CIDToGIDMap, /Encoding or /ToUnicode), a NUL and the stream's data. Broken fonts
// must fail with a runtime or out-of-range error; a loaded font must decode, measure, encode and
// draw any string without failing, and give back the codes it split.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/fonts/type0_font_resource.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "fuzz/font_fuzz_input.h"

namespace {

template <class Descendant>
void ExerciseWidths(const Core::Type0FontResource<Descendant>& font) {
    const Core::CidGlyphsWidths& widths = font.GetDescendant().GetWidths();
    if (widths.widths.size() > Core::CidGlyphsWidths::kMaxEntries)
        __builtin_trap();
    for (const auto& entry : widths.widths) {
        if (std::isnan(entry.second) || entry.second < 0)
            __builtin_trap();  // widths are magnitudes
    }
}

void Exercise(Core::FontResource& font) {
    if (auto* cff = dynamic_cast<Core::Type0FontResource<Core::Type0CIDFontResource>*>(&font))
        ExerciseWidths(*cff);
    if (auto* trueType = dynamic_cast<Core::Type0FontResource<Core::Type2CIDFontResource>*>(&font))
        ExerciseWidths(*trueType);

    const std::string samples[] = {std::string("\x00\x41\x00\x42", 4), std::string("\x41"),
                                   std::string("\xFF\xFF\x81\x40\x00", 5), std::string()};
    Core::GlyphSpacing spacing;
    spacing.fontSize = 10;
    Graphics::CairoImage image(16, 16, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    for (const std::string& shown : samples) {
        Math::Matrix matrix;
        const auto records = font.SplitIntoGlyphs(shown, spacing, matrix);
        const std::string joined = font.JoinCodes(records);
        if (joined.size() > shown.size() || shown.compare(0, joined.size(), joined) != 0)
            __builtin_trap();  // only a trailing piece of a code may be dropped
        Core::GlyphRun run;
        run.fontSize = 10;
        run.brush = surface.CreateBrush(0xFF000000u);
        for (const Core::GlyphRecord& record : records) {
            if (std::isnan(record.advance))
                __builtin_trap();
            run.glyphs.push_back({record.glyphIndex, record.advance});
        }
        font.DrawPhrase(surface, run);
    }
    for (char16_t unicode : {u' ', u'A', u'\u4E2D', u'\u0416'}) {
        if (font.CodeOf(unicode).empty())
            __builtin_trap();
        (void)font.CanEncode(unicode);
    }
    (void)font.GetAscent();
    (void)font.GetDescent();
    (void)font.GetName();
    (void)font.GetStyle();
    (void)font.IsSerif();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Core::PDFFile file;
    if (!FuzzFontInput::LoadFile(data, size, file))
        return 0;
    Core::Testing::FileResourceContext context(file);
    static Core::CFree_Type freeType;
    const std::shared_ptr<Core::FontResource> font =
        FuzzFontInput::LoadFactoryFont(context, freeType);
    if (font == nullptr)
        return 0;
    Exercise(*font);
    font->Unload();
    return 0;
}
